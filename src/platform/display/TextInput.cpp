#include "platform/display/TextInput.h"

#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace pupitre::display {

namespace {
constexpr double Gutter = 2;      // the painter's own inset around text
constexpr double CaretWidth = 2;
constexpr double VerticalMargin = 6; // multi-line text, above and below
} // namespace

TextInput::TextInput(std::string name, std::string text, const ControlStyle& style)
    : TextField(std::move(name), std::move(text)), focusColor_(style.accent), radius_(style.radius) {
    setEditable(true);
    setFormat(style.textFormat(style.fieldText));
    setBackground(style.fieldBackground);
    setBorder(style.fieldBorder);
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
    if (multiline() || richText())
        painter.drawText(box, displayedText(), format(), multiline(), richText());
    else
        paintSingleLine(painter, box);
    painter.restore();
}

void TextInput::paintSingleLine(Painter& painter, const Rect& box) const {
    const std::string shown = displayedText();
    const double room = box.width - 2 * Gutter - CaretWidth;
    const double width = painter.textWidth(shown, format());
    const double beforeCaret = painter.textWidth(shown.substr(0, displayedCaret()), format());
    TextFormat f = format();
    double caretX = box.x + Gutter;
    if (width > room) {
        // Too long for the field: the text slides so that the caret stays in view (at the end,
        // where the typing happens, the end shows).
        scroll_ = std::clamp(scroll_, beforeCaret - room, beforeCaret);
        scroll_ = std::clamp(scroll_, 0.0, width - room);
        f.align = Align::Left;
        painter.save();
        painter.clipRect(box);
        painter.drawText({box.x - scroll_, box.y, width + 2 * Gutter + CaretWidth, box.height}, shown, f, false, false);
        painter.restore();
        caretX += beforeCaret - scroll_;
    } else {
        scroll_ = 0;
        painter.drawText({box.x, box.y, box.width - CaretWidth, box.height}, shown, f, false, false);
        if (f.align == Align::Right)
            caretX += room - width + beforeCaret;
        else if (f.align == Align::Center)
            caretX += (room - width) / 2 + beforeCaret;
        else
            caretX += beforeCaret;
    }
    if (!hasFocus()) return;
    painter.fillRect({caretX, box.y + Gutter, CaretWidth, box.height - 2 * Gutter}, focusColor_, 0);
}

} // namespace pupitre::display
