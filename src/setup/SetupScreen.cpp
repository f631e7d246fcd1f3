/*
 * Draws the backdrop of a set-up screen and places its buttons in centred rows. A list that may be
 * too long goes through layoutInPages(), which works out how many rows fit and gives PagedList
 * layoutInRows() as the way to place the buttons of a page.
 */
#include "setup/SetupScreen.h"

#include "platform/display/RectElement.h"
#include "platform/display/TextField.h"
#include "setup/OutlinedButton.h"
#include "shell/TextFieldOptions.h"
#include "shell/specificDevice.h"

#include <algorithm>

namespace pupitre {

using namespace display;

namespace {
// The band under a paged list that holds the page number.
constexpr double PageBand = 64;
} // namespace

SetupScreen::SetupScreen(std::string name, ScreenContext& app) : Element(std::move(name)), app_(app) {
    add<RectElement>("mcFond", Rect{0, 0, specificDevice::iWidthDevice, specificDevice::iHeightDevice},
                     Color{0x12171F});
}

void SetupScreen::layoutInRows(const std::vector<Element*>& buttons, double top) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        std::size_t row = i / PerRow;
        // The last row may be short and is centred on its own width. Of 5 buttons, row 0 holds 3
        // (3 * 320 + 2 * 32 = 1024 wide) and row 1 holds 2 (672 wide).
        std::size_t inRow = std::min<std::size_t>(PerRow, buttons.size() - row * PerRow);
        double rowWidth = inRow * OutlinedButton::Width + (inRow - 1) * Gap;
        double x = (specificDevice::iWidthDevice - rowWidth) / 2 + (i % PerRow) * (OutlinedButton::Width + Gap);
        double y = top + row * (OutlinedButton::Height + Gap);
        buttons[i]->setPosition(x, y);
    }
}

void SetupScreen::layoutInPages(const std::vector<Element*>& buttons, double top) {
    // The last row needs no gap below it, so one Gap is added back before dividing by the row
    // pitch of 100. A screen 800 high with top 160 gives 608, hence 6 rows. At least one row is
    // shown, however little room is left.
    const double room = specificDevice::iHeightDevice - PageBand - top + Gap;
    const int rowsPerPage = std::max(1, int(room / (OutlinedButton::Height + Gap)));
    // The page number field is made and attached once; a later call only replaces the items.
    if (!TxtPage_) {
        TxtPage_ = addTextField(*this, {.name = "TxtPage",
                                        .format = {.size = 20, .color = 0xB8C2D0, .align = Align::Center},
                                        .y = specificDevice::iHeightDevice - PageBand + 17,
                                        .width = specificDevice::iWidthDevice,
                                        .height = 30,
                                        .passive = true});
        pages_.attach(*this, *TxtPage_);
    }
    pages_.setItems(buttons, {.columns = PerRow,
                              .rowsPerPage = rowsPerPage,
                              .layout = [top](const std::vector<Element*>& shown) { layoutInRows(shown, top); }});
}

} // namespace pupitre
