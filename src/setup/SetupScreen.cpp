#include "setup/SetupScreen.h"

#include "platform/display/RectElement.h"
#include "platform/display/TextField.h"
#include "setup/OutlinedButton.h"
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
        std::size_t inRow = std::min<std::size_t>(PerRow, buttons.size() - row * PerRow);
        double rowWidth = inRow * OutlinedButton::Width + (inRow - 1) * Gap;
        double x = (specificDevice::iWidthDevice - rowWidth) / 2 + (i % PerRow) * (OutlinedButton::Width + Gap);
        double y = top + row * (OutlinedButton::Height + Gap);
        buttons[i]->setPosition(x, y);
    }
}

void SetupScreen::layoutInPages(const std::vector<Element*>& buttons, double top) {
    choices_.clear();
    for (Element* b : buttons) choices_.emplace_back(b);
    listTop_ = top;
    const double room = specificDevice::iHeightDevice - PageBand - top + Gap;
    rowsPerPage_ = std::max(1, int(room / (OutlinedButton::Height + Gap)));
    if (!TxtPage_) {
        TxtPage_ = add<TextField>("TxtPage");
        TextFormat format;
        format.size = 20;
        format.color = 0xB8C2D0;
        format.align = Align::Center;
        TxtPage_->setFormat(format);
        TxtPage_->setSize(specificDevice::iWidthDevice, 30);
        TxtPage_->setPosition(0, specificDevice::iHeightDevice - PageBand + 17);
        TxtPage_->setPointerTransparent(true);
        on(EventType::Swipe, [this](Event& swipe) {
            if (swipe.offsetY == 0 || pageCount() < 2) return;
            swipe.stopPropagation();
            showPage(page_ - swipe.offsetY);
        });
    }
    showPage(0);
}

int SetupScreen::pageCount() const {
    const int rows = (int(choices_.size()) + PerRow - 1) / PerRow;
    return std::max(1, (rows + rowsPerPage_ - 1) / rowsPerPage_);
}

void SetupScreen::showPage(int page) {
    page_ = std::clamp(page, 0, pageCount() - 1);
    std::vector<Element*> shown;
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        Element* choice = choices_[i].get();
        if (!choice) continue;
        const bool onPage = int(i / PerRow) / rowsPerPage_ == page_;
        choice->setVisible(onPage);
        if (onPage) shown.push_back(choice);
    }
    layoutInRows(shown, listTop_);
    if (TxtPage_) {
        TxtPage_->setVisible(pageCount() > 1);
        TxtPage_->setTextContent(std::to_string(page_ + 1) + " / " + std::to_string(pageCount()));
    }
}

} // namespace pupitre
