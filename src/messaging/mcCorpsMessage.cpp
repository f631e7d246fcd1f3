#include "messaging/mcCorpsMessage.h"

#include "platform/display/RectElement.h"
#include "platform/display/TextField.h"

#include <algorithm>

namespace pupitre {

using namespace display;

namespace {

constexpr double Padding = 14;
constexpr double BodyTextSize = 17;
constexpr double BarWidth = 4;

} // namespace

mcCorpsMessage::mcCorpsMessage(const Fonts& fonts, double width, double height)
    : Element("CorpsMessage"), fonts_(fonts), width_(width), height_(height) {
    add<RectElement>("fond", Rect{0, 0, width, height}, Color{0x0F1620, 0.95}, Color{0x2A3A4C, 1}, 1, 6);
    // The text scrolls inside the padding, never over it.
    fenetre_ = add<RectElement>("fenetre", Rect{0, 0, width, height - 2 * Padding}, std::nullopt);
    fenetre_->setY(Padding);
    fenetre_->setClipChildren(true);
    txtContenuMessage = fenetre_->add<TextField>("txtContenuMessage");
    TextFormat format;
    format.size = BodyTextSize;
    format.color = 0xE8ECF1;
    txtContenuMessage->setFormat(format);
    txtContenuMessage->setMultiline(true);
    txtContenuMessage->setPointerTransparent(true);
    txtContenuMessage->setPosition(Padding, 0);
    barre_ = add<RectElement>("barre", Rect{}, Color{0x35C2F0, 0.8}, std::nullopt, 1, BarWidth / 2);
    barre_->setPointerTransparent(true);
    on(EventType::Swipe, [this](Event& e) { onSwipe(e); });
    vider();
}

void mcCorpsMessage::afficher(const std::string& contenu) {
    ContenuMessage = contenu;
    on_ = true;
    const TextFormat& format = txtContenuMessage->format();
    const double textWidth = width_ - 2 * Padding - BarWidth;
    // Measured a little generously: the painter's line breaks may differ from the metrics'.
    pupitre::TextSize measured = fonts_.measure(contenu, format.font, format.size, format.letterSpacing, textWidth - 4);
    textHeight_ = measured.height + format.size * 1.5;
    txtContenuMessage->setSize(textWidth, std::max(textHeight_, height_ - 2 * Padding));
    txtContenuMessage->setTextContent(contenu);
    txtContenuMessage->setY(0);
    txtContenuMessage->setVisible(true);
    placeBar();
}

void mcCorpsMessage::vider() {
    ContenuMessage.clear();
    on_ = false;
    textHeight_ = 0;
    txtContenuMessage->setTextContent("");
    txtContenuMessage->setY(0);
    txtContenuMessage->setVisible(false);
    placeBar();
}

double mcCorpsMessage::defilement() const { return txtContenuMessage->y(); }

// A page per swipe (an upward swipe brings the text up), less two lines so the reader keeps
// its place; never past either end.
void mcCorpsMessage::onSwipe(Event& swipe) {
    if (swipe.offsetY == 0) return;
    swipe.stopPropagation();
    const double visible = height_ - 2 * Padding;
    const double lowest = std::min(0.0, visible - textHeight_);
    const double page = std::max(visible - 2 * BodyTextSize * 1.2, BodyTextSize * 1.2);
    double offset = defilement() + swipe.offsetY * page;
    offset = std::clamp(offset, lowest, 0.0);
    txtContenuMessage->setY(offset);
    placeBar();
}

void mcCorpsMessage::placeBar() {
    const double visible = height_ - 2 * Padding;
    if (!on_ || textHeight_ <= visible) {
        barre_->setVisible(false);
        return;
    }
    const double track = height_ - 8;
    const double length = std::max(24.0, track * visible / textHeight_);
    const double travel = track - length;
    const double scrolled = -defilement() / (textHeight_ - visible);
    barre_->setRect({width_ - BarWidth - 3, 4 + travel * scrolled, BarWidth, length});
    barre_->setVisible(true);
}

} // namespace pupitre
