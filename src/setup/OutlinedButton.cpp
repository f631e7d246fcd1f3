#include "setup/OutlinedButton.h"

#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Globals.h"
#include "shell/TextFieldOptions.h"

#include <algorithm>
#include <cmath>

namespace pupitre {

using namespace display;

namespace {
constexpr std::uint32_t NormalFill = 0x1E2733, NormalStroke = 0x5AA9FF, MarkedFill = 0x20405C, MarkedStroke = 0x35C2F0;
}

OutlinedButton::OutlinedButton(std::string name, std::string caption, std::function<void()> onRelease)
    : Element(std::move(name)), onRelease_(std::move(onRelease)) {
    add<RectElement>("mcCadre", Rect{0, 0, Width, Height}, Color{NormalFill}, Color{NormalStroke}, 2, 12);
    // A long caption ("Télécharger une copie locale") shrinks to fit rather than lose its ends,
    // and stays level with the others when it does.
    Txt1_ = addTextField(*this, {.name = "Txt1",
                                 .text = std::move(caption),
                                 .format = {.size = CaptionSize,
                                            .color = 0xFFFFFF,
                                            .align = Align::Center,
                                            .valign = VAlign::Middle,
                                            .bold = true},
                                 .x = CaptionInset,
                                 .y = (Height - 34) / 2,
                                 .width = Width - 2 * CaptionInset,
                                 .height = 34,
                                 .passive = true,
                                 .shrinkToFit = true});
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

// The choice already in use: a brighter, thicker frame.
void OutlinedButton::setMarked(bool marked) {
    auto* frame = static_cast<RectElement*>(getChildByName("mcCadre"));
    frame->setFill(Color{marked ? MarkedFill : NormalFill});
    frame->setStroke(Color{marked ? MarkedStroke : NormalStroke}, marked ? 4 : 2);
}

// Buttons side by side read as one row: every caption takes the size at which the longest fits.
void OutlinedButton::sameCaptionSize(const std::vector<OutlinedButton*>& row, const Fonts& fonts) {
    double size = CaptionSize;
    for (const OutlinedButton* b : row) {
        const TextFormat& f = b->Txt1_->format();
        double width = fonts.measure(b->caption(), f.font, CaptionSize, f.letterSpacing, 0, f.bold).width;
        // Measured as drawn (bold is wider), with a margin that keeps the ends off the border.
        double room = b->Txt1_->fieldWidth() - 8;
        if (width > room && width > 0) size = std::min(size, CaptionSize * room / width);
    }
    for (OutlinedButton* b : row) {
        TextFormat f = b->Txt1_->format();
        f.size = std::floor(size);
        b->Txt1_->setFormat(f);
    }
}

} // namespace pupitre
