/*
 * Splits a list into pages and turns them by call or by swipe. It works either on items it shows
 * and hides itself or on a page count set by the owner, whose draw callback then does the drawing.
 * Page changes that redraw all end in show(), which updates the items, the page text and the
 * callback in that order.
 */
#include "shell/PagedList.h"

#include "platform/display/TextField.h"

#include <algorithm>

namespace pupitre {

using namespace display;

void PagedList::attach(Element& swipeArea, TextField& pageText) {
    pageText_ = display::ElementRef(&pageText);
    swipeArea.on(EventType::Swipe, [this](Event& swipe) {
        if (swiped(swipe.offsetX, swipe.offsetY)) swipe.stopPropagation();
    });
}

void PagedList::setTurning(Turning turning) {
    turning_ = std::move(turning);
    // A step of 0 would make each turn land on the page already shown.
    turning_.step = std::max(1, turning_.step);
}

void PagedList::setItems(const std::vector<Element*>& items, Options options) {
    items_.clear();
    for (Element* item : items) items_.emplace_back(item);
    // From here on the count comes from the items, even an empty list, and setPageCount no longer
    // has an effect.
    hasItems_ = true;
    options_ = std::move(options);
    options_.columns = std::max(1, options_.columns);
    options_.rowsPerPage = std::max(1, options_.rowsPerPage);
    showPage(0);
}

void PagedList::setPageCount(int count) { pageCount_ = std::max(1, count); }

// Neither redraws nor applies an upper limit, unlike showPage.
void PagedList::setCurrentPage(int page) { page_ = std::max(0, page); }

int PagedList::pageCount() const {
    if (!hasItems_) return pageCount_;
    // Both divisions round up: 7 items in 3 columns make 3 rows, and at 2 rows per page that is 2
    // pages.
    const int rows = (int(items_.size()) + options_.columns - 1) / options_.columns;
    return std::max(1, (rows + options_.rowsPerPage - 1) / options_.rowsPerPage);
}

void PagedList::showPage(int page) {
    page_ = std::clamp(page, 0, lastPage());
    show();
}

void PagedList::show() {
    if (hasItems_) {
        const int perPage = options_.columns * options_.rowsPerPage;
        std::vector<Element*> shown;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            Element* item = items_[i].get();
            // An item that is gone keeps its index, so the others do not move to another page.
            if (!item) continue;
            const bool onPage = int(i) / perPage == page_;
            item->setVisible(onPage);
            if (onPage) shown.push_back(item);
        }
        if (options_.layout) options_.layout(shown);
    }
    // The page text may have left with its screen before the list's owner.
    if (auto* text = static_cast<TextField*>(pageText_.get())) {
        text->setVisible(pageCount() > 1);
        text->setTextContent(label());
    }
    if (turning_.draw) turning_.draw(page_);
}

std::string PagedList::label() const { return std::to_string(page_ + 1) + " / " + std::to_string(pageCount()); }

// Not clamped: a page shown beyond the last comes back one turn at a time.
bool PagedList::turnTo(int page) {
    if (page == page_) return false;
    page_ = page;
    show();
    return true;
}

// A step past the end stops at the last page: from page 4 with a step of 3 and a last page of 5,
// it shows 5.
bool PagedList::next() { return page_ < lastPage() && turnTo(std::min(page_ + turning_.step, lastPage())); }

bool PagedList::previous() { return page_ > 0 && turnTo(std::max(page_ - turning_.step, 0)); }

bool PagedList::swiped(int offsetX, int offsetY) {
    // Upward and toward the left alike bring what comes after.
    const int toward = turning_.axis == Axis::Vertical ? offsetY : offsetX;
    // A lone page leaves the swipe to others, unless the page shown lies beyond it and must be
    // able to come back.
    if (toward == 0 || (pageCount() < 2 && page_ == 0)) return false;
    if (toward < 0) next();
    else previous();
    // Taken even when already at an end and nothing turned, so the swipe does not go on to an
    // enclosing element.
    return true;
}

} // namespace pupitre
