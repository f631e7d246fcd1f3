#include "setup/SetupScreen.h"

#include "platform/display/RectElement.h"
#include "setup/OutlinedButton.h"
#include "shell/specificDevice.h"

#include <algorithm>

namespace pupitre {

using namespace display;

SetupScreen::SetupScreen(std::string name, Application& app) : Element(std::move(name)), app_(app) {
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

} // namespace pupitre
