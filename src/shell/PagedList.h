#pragma once

#include "platform/display/Element.h"

#include <functional>
#include <string>
#include <vector>

namespace pupitre {

namespace display {
class TextField;
}

// Something too long for its room, shown one page at a time, and turned by swipes. Either the
// list holds the elements (`setItems`: `columns` elements to a row, `rowsPerPage` rows to a page;
// only the page's elements are visible and the layout places them), or the owner draws each page
// itself (`setPageCount` and a `draw` callback: remote pages, a scrolled list or text, where a
// page is a scroll position). A swipe along the list's axis turns `step` pages (upward or toward
// the left: the next ones), never past either end; the page text, when there is one, reads
// "n / m" and is hidden with a single page.
//
//   pages_.attach(*this, *TxtPage);
//   pages_.setItems(buttons, {.columns = 3, .rowsPerPage = rows, .layout = [](auto& shown) { ... }});
//
//   pages_.setTurning({.axis = PagedList::Axis::Horizontal, .draw = [this](int) { redraw(); }});
//   pages_.setPageCount(last + 1);
//
// The elements belong to their parent; an element removed meanwhile is skipped. The owner keeps
// the list as long as the swipe area. A list whose position follows the finger to any point (the
// display's ListControl) has no pages: it scrolls by itself.
class PagedList {
public:
    using Layout = std::function<void(const std::vector<display::Element*>& shown)>;
    using Draw = std::function<void(int page)>;
    enum class Axis { Vertical, Horizontal };
    struct Options {
        int columns = 1;
        int rowsPerPage = 1;
        Layout layout = nullptr;
    };
    struct Turning {
        Axis axis = Axis::Vertical;
        int step = 1;
        // Told of every page shown, after its elements (if any) are laid out.
        Draw draw = nullptr;
    };

    PagedList() = default;
    explicit PagedList(Turning turning) { setTurning(std::move(turning)); }

    // Swipes on the swipe area turn the pages; the page text tells which one is shown.
    void attach(display::Element& swipeArea, display::TextField& pageText);
    void setTurning(Turning turning);
    // Shows the first page of a new list of elements.
    void setItems(const std::vector<display::Element*>& items, Options options);
    // Pages the owner draws. The page shown stays as it is, even beyond the new last page: the
    // next turn back brings it in.
    void setPageCount(int count);
    // Chooses the page shown without drawing it (the owner draws when its content is ready);
    // any page from 0, even beyond the last.
    void setCurrentPage(int page);

    int pageCount() const;
    int lastPage() const { return pageCount() - 1; }
    int currentPage() const { return page_; }
    // Shows a page, clamped to the pages there are.
    void showPage(int page);
    // "n / m", counted from 1.
    std::string label() const;

    // Turns toward the next or the previous pages; false at that end (nothing is drawn).
    bool next();
    bool previous();
    // Turns the pages a swipe asks for: true when it ran along the list's axis and there are
    // pages to turn (several, or a page shown beyond the first), whether or not one turned.
    bool swiped(int offsetX, int offsetY);

private:
    bool turnTo(int page);
    void show();

    std::vector<display::ElementRef> items_;
    bool hasItems_ = false;
    Options options_;
    Turning turning_;
    int pageCount_ = 1;
    int page_ = 0;
    display::ElementRef pageText_;
};

} // namespace pupitre
