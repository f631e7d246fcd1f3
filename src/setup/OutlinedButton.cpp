#include "setup/OutlinedButton.h"

#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Globals.h"

namespace pupitre {

using namespace display;

OutlinedButton::OutlinedButton(std::string name, std::string caption, std::function<void()> onRelease)
    : Element(std::move(name)), onRelease_(std::move(onRelease)) {
    add<RectElement>("mcCadre", Rect{0, 0, Width, Height}, Color{0x1E2733}, Color{0x5AA9FF}, 2, 12);
    Txt1_ = add<TextField>("Txt1", std::move(caption));
    TextFormat format;
    format.size = 24;
    format.color = 0xFFFFFF;
    format.align = Align::Center;
    format.bold = true;
    format.valign = VAlign::Middle; // a caption shrunk to fit stays level with the others
    Txt1_->setFormat(format);
    Txt1_->setSize(Width - 16, 34);
    Txt1_->setPosition(8, (Height - 34) / 2);
    Txt1_->setPointerTransparent(true);
    // A long caption ("Télécharger une copie locale") shrinks to fit rather than lose its ends.
    Txt1_->setShrinkToFit(true);
    on(EventType::Press, &Globals::boutonMouseDown);
    on(EventType::Release, [this](Event& e) {
        Globals::boutonMouseUp(e);
        // A swipe through a list of choices turns its page; it chooses nothing.
        if (const Stage* s = stage(); s && s->releaseEndsSwipe()) return;
        // A copy: the action may remove the screen, and this button with it.
        if (auto action = onRelease_) action();
    });
}

void OutlinedButton::setCaption(const std::string& caption) { Txt1_->setTextContent(caption); }

std::string OutlinedButton::caption() const { return Txt1_->textContent(); }

} // namespace pupitre
