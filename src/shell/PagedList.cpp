#include "shell/PagedList.h"

#include "platform/display/TextField.h"

#include <algorithm>

namespace pupitre {

using namespace display;

void PagedList::attach(Element& swipeArea, TextField& pageText) {
    pageText_ = &pageText;
    swipeArea.on(EventType::Swipe, [this](Event& swipe) {
        if (swiped(swipe.offsetY)) swipe.stopPropagation();
    });
}

void PagedList::setItems(const std::vector<Element*>& items, Options options) {
    items_.clear();
    for (Element* item : items) items_.emplace_back(item);
    options_ = std::move(options);
    options_.columns = std::max(1, options_.columns);
    options_.rowsPerPage = std::max(1, options_.rowsPerPage);
    showPage(0);
}

int PagedList::pageCount() const {
    const int rows = (int(items_.size()) + options_.columns - 1) / options_.columns;
    return std::max(1, (rows + options_.rowsPerPage - 1) / options_.rowsPerPage);
}

void PagedList::showPage(int page) {
    page_ = std::clamp(page, 0, pageCount() - 1);
    const int perPage = options_.columns * options_.rowsPerPage;
    std::vector<Element*> shown;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Element* item = items_[i].get();
        if (!item) continue;
        const bool onPage = int(i) / perPage == page_;
        item->setVisible(onPage);
        if (onPage) shown.push_back(item);
    }
    if (options_.layout) options_.layout(shown);
    if (pageText_) {
        pageText_->setVisible(pageCount() > 1);
        pageText_->setTextContent(label());
    }
}

std::string PagedList::label() const { return std::to_string(page_ + 1) + " / " + std::to_string(pageCount()); }

bool PagedList::swiped(int offsetY) {
    if (offsetY == 0 || pageCount() < 2) return false;
    showPage(page_ - offsetY);
    return true;
}

} // namespace pupitre
