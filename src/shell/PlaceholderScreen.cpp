#include "shell/PlaceholderScreen.h"

#include "platform/display/TextField.h"

namespace pupitre {

PlaceholderScreen::PlaceholderScreen(std::string name) : FrontScreen(name) {
    auto* label = add<display::TextField>("TxtPlaceholder", name);
    display::TextFormat format;
    format.size = 18;
    format.color = 0x5A6270;
    label->setFormat(format);
    label->setSize(400, 26);
    label->setPosition(16, 16);
    label->setPointerTransparent(true);
}

} // namespace pupitre
