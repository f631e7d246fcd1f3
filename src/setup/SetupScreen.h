#pragma once

#include "platform/display/Element.h"
#include "shell/PagedList.h"

#include <vector>

namespace pupitre {

struct ScreenContext;
class OutlinedButton;
namespace display {
class TextField;
}

// Common ground of the set-up screens: a full-screen dark backdrop, and the rule that several
// choices are laid out in rows of three with 32-point gaps, centred on the screen.
class SetupScreen : public display::Element {
public:
    static constexpr double Gap = 32;
    static constexpr int PerRow = 3;

    SetupScreen(std::string name, ScreenContext& app);

    // A list of choices too long for the screen (a member's many rooms or terminals) shows one
    // page of rows at a time; a vertical swipe anywhere on the screen turns it (upward: the next
    // page) and "TxtPage" tells which page is shown.
    int pageCount() const { return pages_.pageCount(); }
    int currentPage() const { return pages_.currentPage(); }
    void showPage(int page) { pages_.showPage(page); }

protected:
    // Places the buttons in rows of three from y = top, each row centred.
    static void layoutInRows(const std::vector<display::Element*>& buttons, double top);
    // The same for a list that may not fit above the bottom of the screen: in pages.
    void layoutInPages(const std::vector<display::Element*>& buttons, double top);
    ScreenContext& app_;

private:
    display::TextField* TxtPage_ = nullptr;
    PagedList pages_;
};

} // namespace pupitre
