/*
 * Shows a message's text in a framed box and scrolls it by whole lines, with a bar on the right
 * marking the position. Showing a text measures it, sizes the clipping window and sets up the
 * pages; each swipe then turns lines_, whose draw callback moves the text field and the bar. The
 * line height must be measured first, since the window height, page count and offsets all derive
 * from it.
 */
#include "messaging/mcCorpsMessage.h"

#include "platform/display/RectElement.h"
#include "platform/display/TextField.h"
#include "shell/TextFieldOptions.h"

#include <algorithm>
#include <cmath>

namespace pupitre {

using namespace display;

namespace {

constexpr double Padding = 14;
constexpr double BodyTextSize = 17;
constexpr double BarWidth = 4;
// The painter's own inset above a text's first line and around its lines.
constexpr double PainterInset = 2;

} // namespace

mcCorpsMessage::mcCorpsMessage(const Fonts& fonts, double width, double height)
    : Element("CorpsMessage"), fonts_(fonts), width_(width), height_(height) {
    add<RectElement>("fond", Rect{0, 0, width, height}, Color{0x0F1620, 0.95}, Color{0x2A3A4C, 1}, 1, 6);
    // The text scrolls inside the padding, never over it.
    fenetre_ = add<RectElement>("fenetre", Rect{0, 0, width, height - 2 * Padding}, std::nullopt);
    fenetre_->setY(Padding);
    fenetre_->setClipChildren(true);
    txtContenuMessage = addTextField(*fenetre_, {.name = "txtContenuMessage",
                                                 .format = {.size = BodyTextSize, .color = 0xE8ECF1},
                                                 .x = Padding,
                                                 .multiline = true,
                                                 .passive = true});
    barre_ = add<RectElement>("barre", Rect{}, Color{0x35C2F0, 0.8}, std::nullopt, 1, BarWidth / 2);
    barre_->setPointerTransparent(true);
    on(EventType::Swipe, [this](Event& e) { onSwipe(e); });
    // Comes last because it reaches the text field and the bar, which must already exist.
    clear();
}

void mcCorpsMessage::show(const std::string& text) {
    ContenuMessage = text;
    // Set before the pages are set up, since placeBar hides the bar while this is false.
    on_ = true;
    const TextFormat& format = txtContenuMessage->format();
    const double textWidth = width_ - 2 * Padding - BarWidth;
    // Measured at the width the painter really wraps to, so the heights match what is drawn: a box
    // 300 wide gives a field of 268 and lines of 264.
    const double wrapWidth = textWidth - 2 * PainterInset;
    // At least 1, because it is used as a divisor below.
    lineHeight_ = std::max(1.0, fonts_.measure("A", format.font, format.size, format.letterSpacing, wrapWidth).height);
    textHeight_ = fonts_.measure(text, format.font, format.size, format.letterSpacing, wrapWidth).height;
    fenetre_->setRect({0, 0, width_, windowHeight()});
    txtContenuMessage->setSize(textWidth, std::max(textHeight_, windowHeight()) + 2 * PainterInset);
    txtContenuMessage->setTextContent(text);
    txtContenuMessage->setVisible(true);
    setUpPages();
}

// A page per swipe (an upward swipe brings the text up), less two lines so the reader keeps
// its place; never past either end, and always by whole lines: a page of the list is the
// first line shown.
void mcCorpsMessage::setUpPages() {
    const double visible = windowHeight();
    // Lines that do not fit, rounded up: a text 205 high in a window of 100 with lines of 20 hides
    // 5.25, so 6. The small subtraction keeps a rounding error just above a whole number from
    // adding a line.
    const double hidden = std::max(0.0, std::ceil((textHeight_ - visible) / lineHeight_ - 1e-6));
    const double lines = std::round(visible / lineHeight_);
    // A window of 5 lines turns by 3; the step never drops below 1, even when only one line shows.
    lines_.setTurning({.step = int(std::max(lines - 2, 1.0)), .draw = [this](int first) { showFromLine(first); }});
    // One page for each possible first line: 6 hidden lines give 7 pages, 0 to 6.
    lines_.setPageCount(int(hidden) + 1);
    lines_.setCurrentPage(0);
    showFromLine(0);
}

void mcCorpsMessage::showFromLine(int first) {
    txtContenuMessage->setY(-first * lineHeight_ - PainterInset);
    placeBar();
}

void mcCorpsMessage::clear() {
    ContenuMessage.clear();
    on_ = false;
    textHeight_ = 0;
    txtContenuMessage->setTextContent("");
    txtContenuMessage->setVisible(false);
    setUpPages();
}

double mcCorpsMessage::scrollOffset() const { return txtContenuMessage->y() + PainterInset; }

double mcCorpsMessage::windowHeight() const {
    const double room = height_ - 2 * Padding;
    // Cut to whole lines so none shows in part: a room of 172 with lines of 20 gives 160. It holds
    // one line at least, even in a lower box.
    return std::max(lineHeight_, std::floor(room / lineHeight_) * lineHeight_);
}

void mcCorpsMessage::onSwipe(Event& swipe) {
    // A swipe with no vertical part is left to travel on to other handlers.
    if (swipe.offsetY == 0) return;
    swipe.stopPropagation();
    lines_.swiped(0, swipe.offsetY);
}

void mcCorpsMessage::placeBar() {
    const double visible = windowHeight();
    if (!on_ || textHeight_ <= visible) {
        barre_->setVisible(false);
        return;
    }
    const double track = height_ - 8;
    // The bar's share of the track is the visible share of the text: a track of 192, with 160 of
    // 640 visible, gives 48. The minimum of 24 keeps it visible for long texts.
    const double length = std::max(24.0, track * visible / textHeight_);
    const double travel = track - length;
    // Capped because whole-line scrolling can pass the text's end: 6 lines of 20 scroll 120 where
    // only 105 is hidden. The early return above keeps the divisor positive.
    const double scrolled = std::min(1.0, -scrollOffset() / (textHeight_ - visible));
    barre_->setRect({width_ - BarWidth - 3, 4 + travel * scrolled, BarWidth, length});
    barre_->setVisible(true);
}

} // namespace pupitre
