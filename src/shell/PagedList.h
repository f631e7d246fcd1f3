#pragma once

#include "platform/display/Element.h"

#include <functional>
#include <string>
#include <vector>

namespace pupitre {

namespace display {
class TextField;
}

// A list of elements too long for its room, shown one page at a time: `columns` elements to a
// row, `rowsPerPage` rows to a page. Only the page's elements are visible, and the layout places
// them; a vertical swipe on the swipe area turns the page (upward: the next one) while there are
// several pages, and the page text reads "n / m" (hidden with a single page).
//
//   pages_.attach(*this, *TxtPage);
//   pages_.setItems(buttons, {.columns = 3, .rowsPerPage = rows, .layout = [](auto& shown) { ... }});
//
// The elements belong to their parent; an element removed meanwhile is skipped. The owner keeps
// the list as long as the swipe area.
class PagedList {
public:
    using Layout = std::function<void(const std::vector<display::Element*>& shown)>;
    struct Options {
        int columns = 1;
        int rowsPerPage = 1;
        Layout layout = nullptr;
    };

    void attach(display::Element& swipeArea, display::TextField& pageText);
    // Shows the first page of a new list.
    void setItems(const std::vector<display::Element*>& items, Options options);

    int pageCount() const;
    int currentPage() const { return page_; }
    // Clamped to the pages there are.
    void showPage(int page);
    // "n / m", counted from 1.
    std::string label() const;

    // Turns the page a vertical swipe asks for: true when the swipe was one for the list.
    bool swiped(int offsetY);

private:
    std::vector<display::ElementRef> items_;
    Options options_;
    int page_ = 0;
    display::TextField* pageText_ = nullptr;
};

} // namespace pupitre
