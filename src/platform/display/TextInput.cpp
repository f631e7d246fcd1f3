/*
 * Draws an editable text field and turns a press back into a caret position. Painting feeds both:
 * paintContent draws the frame and empties the caret stops, then for a plain single line
 * paintSingleLine settles the slide, records where each character boundary lands, and draws
 * selection, text and caret. placeCaretAt reads those stops later, so a press is resolved against
 * the last paint.
 */
#include "platform/display/TextInput.h"

#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace pupitre::display {

namespace {
constexpr double Gutter = 2;      // the painter's own inset around text
constexpr double CaretWidth = 2;
const Color SelectionColor{0x5AA9FF, 0.45};
constexpr double VerticalMargin = 6; // multi-line text, above and below
} // namespace

TextInput::TextInput(std::string name, std::string text, const ControlStyle& style)
    : TextField(std::move(name), std::move(text)), focusColor_(style.accent), radius_(style.radius) {
    setEditable(true);
    setFormat(style.textFormat(style.fieldText));
    setBackground(style.fieldBackground);
    setBorder(style.fieldBorder);
    // Height follows the text size but never drops below 36: size 14 gives 30.8, so 36; size 20
    // gives 44.
    setSize(240, std::max(36.0, style.textSize * 2.2));
}

void TextInput::setMargins(double left, double right) {
    leftMargin_ = left;
    rightMargin_ = right;
    markDirty();
}

void TextInput::setFocusColor(Color color) {
    focusColor_ = color;
    markDirty();
}

bool TextInput::hasFocus() const {
    Stage* s = stage();
    return s && s->focus() == this;
}

Rect TextInput::textBox() const {
    Rect area{leftMargin_, 0, std::max(0.0, fieldWidth() - leftMargin_ - rightMargin_), fieldHeight()};
    if (!multiline()) return centredLineBox(area, format().size);
    return {area.x, VerticalMargin, area.width, std::max(0.0, fieldHeight() - 2 * VerticalMargin)};
}

void TextInput::paintContent(Painter& painter) const {
    const Rect frame{0, 0, fieldWidth(), fieldHeight()};
    if (background()) painter.fillRect(frame, *background(), radius_);
    if (hasFocus())
        painter.strokeRect({1, 1, frame.width - 2, frame.height - 2}, focusColor_, 2, radius_);
    else if (border())
        painter.strokeRect({0.5, 0.5, frame.width - 1, frame.height - 1}, *border(), 1, radius_);

    painter.save();
    painter.clipRect(frame);
    const Rect box = textBox();
    // Emptied before the branch, so a multi-line or rich field keeps no stops from an earlier
    // single-line paint and a press leaves its caret in place.
    caretStops_.clear();
    if (multiline() || richText())
        painter.drawText(box, displayedText(), format(), multiline(), richText());
    else
        paintSingleLine(painter, box);
    painter.restore();
}

void TextInput::recordCaretStops(const Painter& painter, const std::string& shown, double originX) const {
    const std::string& text = textContent();
    // A painter that cannot measure text tells nothing about where characters are.
    if (!text.empty() && painter.textWidth(shown, format()) <= 0) return;
    // Runs up to and including size(), so the end of the text is a stop too. Continuation bytes
    // are skipped: a two-byte character followed by "a" gives stops at 0, 2 and 3, which
    // displayedOffset maps to 0, 3 and 6 when masked.
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
        if (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) continue;
        caretStops_.emplace_back(offset, originX + painter.textWidth(shown.substr(0, displayedOffset(offset)), format()));
    }
}

void TextInput::placeCaretAt(Point local) {
    if (!caretStops_.empty()) {
        auto nearest = std::min_element(caretStops_.begin(), caretStops_.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.second - local.x) < std::abs(b.second - local.x);
        });
        setCaret(nearest->first);
    }
    TextField::placeCaretAt(local);
}

void TextInput::paintSingleLine(Painter& painter, const Rect& box) const {
    const std::string shown = displayedText();
    const double room = box.width - 2 * Gutter - CaretWidth;
    const double width = painter.textWidth(shown, format());
    const double beforeCaret = painter.textWidth(shown.substr(0, displayedCaret()), format());
    TextFormat f = format();
    // Where the text's first character is drawn.
    double originX = box.x + Gutter;
    const bool slides = width > room;
    if (slides) {
        // Too long for the field: the text slides so that the caret stays in view (at the end,
        // where the typing happens, the end shows).
        scroll_ = std::clamp(scroll_, beforeCaret - room, beforeCaret);
        scroll_ = std::clamp(scroll_, 0.0, width - room);
        f.align = Align::Left;
        originX -= scroll_;
    } else {
        scroll_ = 0;
        // Must match the alignment drawText applies in the box narrowed by CaretWidth below, or
        // caret, selection and stops drift off the glyphs. With room 100 and width 60, right
        // alignment shifts by 40, centring by 20.
        if (f.align == Align::Right) originX += room - width;
        else if (f.align == Align::Center) originX += (room - width) / 2;
    }
    recordCaretStops(painter, shown, originX);
    painter.save();
    if (slides) painter.clipRect(box);
    if (hasSelection()) {
        auto [start, end] = selection();
        const double from = painter.textWidth(shown.substr(0, displayedOffset(start)), format());
        const double to = painter.textWidth(shown.substr(0, displayedOffset(end)), format());
        painter.fillRect({originX + from, box.y + Gutter, to - from, box.height - 2 * Gutter}, SelectionColor, 0);
    }
    // A sliding text gets a box as wide as itself, moved left by the slide; the clip set above
    // hides what falls outside.
    if (slides)
        painter.drawText({box.x - scroll_, box.y, width + 2 * Gutter + CaretWidth, box.height}, shown, f, false, false);
    else
        painter.drawText({box.x, box.y, box.width - CaretWidth, box.height}, shown, f, false, false);
    painter.restore();
    if (!hasFocus()) return;
    painter.fillRect({originX + beforeCaret, box.y + Gutter, CaretWidth, box.height - 2 * Gutter}, focusColor_, 0);
}

} // namespace pupitre::display
