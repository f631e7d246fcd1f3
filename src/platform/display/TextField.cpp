#include "platform/display/TextField.h"

#include "platform/display/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pupitre::display {

namespace {

constexpr const char* Bullet = "\xE2\x80\xA2";
constexpr double TextGutter = 2; // the painter's own inset around text
constexpr double MinShrunkSize = 9;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

} // namespace

TextField::TextField(std::string name, std::string text)
    : Element(std::move(name)), text_(std::move(text)), caret_(text_.size()) {}

void TextField::setTextContent(std::string text) {
    text_ = std::move(text);
    caret_ = text_.size();
    anchor_.reset();
    rich_ = false;
    markDirty();
}

void TextField::setRichText(std::string markup) {
    text_ = std::move(markup);
    caret_ = text_.size();
    anchor_.reset();
    rich_ = true;
    markDirty();
}

void TextField::setFormat(TextFormat format) {
    format_ = std::move(format);
    markDirty();
}

void TextField::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    markDirty();
}

void TextField::setMultiline(bool on) {
    multiline_ = on;
    markDirty();
}

void TextField::setBackground(std::optional<Color> color) {
    background_ = color;
    markDirty();
}

void TextField::setBorder(std::optional<Color> color) {
    border_ = color;
    markDirty();
}

void TextField::setMasked(bool on) {
    masked_ = on;
    markDirty();
}

std::string TextField::displayedText() const {
    if (!masked_) return text_;
    std::string out;
    for (std::size_t i = 0, n = utf8Length(text_); i < n; ++i) out += Bullet;
    return out;
}

void TextField::changed() {
    markDirty();
    Event change{EventType::Change};
    change.bubbles = false;
    // Nothing follows the change: its listeners may even remove this control.
    [[maybe_unused]] bool alive = dispatch(change);
}

void TextField::setCaret(std::size_t offset) {
    offset = std::min(offset, text_.size());
    while (offset > 0 && offset < text_.size() && isContinuation(text_[offset])) --offset;
    if (offset == caret_) return;
    caret_ = offset;
    markDirty();
}

void TextField::caretLeft() {
    if (caret_ > 0) setCaret(caret_ - 1);
}

void TextField::caretRight() {
    std::size_t next = caret_;
    if (next < text_.size()) ++next;
    while (next < text_.size() && isContinuation(text_[next])) ++next;
    setCaret(next);
}

std::size_t TextField::displayedCaret() const { return displayedOffset(caret_); }

std::size_t TextField::displayedOffset(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    if (!masked_) return offset;
    return utf8Length(text_.substr(0, offset)) * std::strlen(Bullet);
}

void TextField::moveCaret(void (TextField::*move)(), bool extend) {
    if (extend && !anchor_) anchor_ = caret_;
    if (!extend) dropSelection();
    (this->*move)();
    markDirty();
}

void TextField::selectAll() {
    anchor_ = 0;
    caret_ = text_.size();
    markDirty();
}

void TextField::dropSelection() {
    if (!anchor_) return;
    anchor_.reset();
    markDirty();
}

void TextField::placeCaretAt(Point) { dropSelection(); }

std::pair<std::size_t, std::size_t> TextField::selection() const {
    if (!hasSelection()) return {caret_, caret_};
    std::size_t a = std::min(*anchor_, text_.size()), b = std::min(caret_, text_.size());
    return {std::min(a, b), std::max(a, b)};
}

// Removes the selection, if any, leaving the caret where it began; true when something went.
bool TextField::eraseSelection() {
    if (!hasSelection()) {
        anchor_.reset();
        return false;
    }
    auto [start, end] = selection();
    text_.erase(start, end - start);
    caret_ = start;
    anchor_.reset();
    return true;
}

// What of `typed` the field takes when it already holds `length` characters: no line break in
// a single line, nothing past the length limit.
std::string TextField::admitted(const std::string& typed, std::size_t length) const {
    std::string added;
    for (unsigned char c : typed) {
        bool lineBreak = c == '\n' || c == '\r';
        if (lineBreak && !multiline_) continue;
        if (!isContinuation(char(c))) {
            if (maxLength_ > 0 && length >= std::size_t(maxLength_)) break;
            ++length;
        }
        added += char(c);
    }
    return added;
}

void TextField::insertText(const std::string& typed) {
    if (!editable_) return;
    // The selection makes room: at the length limit, typing over it still replaces it.
    auto [start, end] = selection();
    const std::string added = admitted(typed, utf8Length(text_) - utf8Length(text_.substr(start, end - start)));
    // What the field refuses (a line break in a single line, a character past the limit)
    // changes nothing: the text and its selection stay, and no one is told.
    if (added.empty()) return;
    eraseSelection();
    caret_ = std::min(caret_, text_.size());
    text_.insert(caret_, added);
    caret_ += added.size();
    changed();
}

void TextField::backspace() {
    if (!editable_) return;
    if (eraseSelection()) {
        changed();
        return;
    }
    if (caret_ == 0) return;
    std::size_t end = std::min(caret_, text_.size());
    std::size_t start = end - 1;
    while (start > 0 && isContinuation(text_[start])) --start;
    text_.erase(start, end - start);
    caret_ = start;
    changed();
}

void TextField::deleteForward() {
    if (!editable_) return;
    if (eraseSelection()) {
        changed();
        return;
    }
    if (caret_ >= text_.size()) return;
    std::size_t end = caret_ + 1;
    while (end < text_.size() && isContinuation(text_[end])) ++end;
    text_.erase(caret_, end - caret_);
    changed();
}

std::optional<Rect> TextField::contentRect() const { return Rect{0, 0, width_, height_}; }

void TextField::setShrinkToFit(bool on) {
    shrinkToFit_ = on;
    markDirty();
}

TextFormat TextField::fittedFormat(const Painter& painter) const {
    TextFormat fitted = format_;
    if (!shrinkToFit_ || multiline_ || rich_) return fitted;
    const double room = width_ - 2 * TextGutter;
    const std::string shown = displayedText();
    // Text width is close to proportional to the size; a second pass absorbs the rounding of
    // font sizes, and a floor keeps the text readable.
    for (int pass = 0; pass < 3; ++pass) {
        const double width = painter.textWidth(shown, fitted);
        if (width <= room || room <= 0 || fitted.size <= MinShrunkSize) break;
        fitted.size = std::max(MinShrunkSize, std::floor(fitted.size * room / width * 2) / 2);
    }
    return fitted;
}

void TextField::paintContent(Painter& painter) const {
    Rect box{0, 0, width_, height_};
    if (background_) painter.fillRect(box, *background_, 0);
    if (border_) painter.strokeRect(box, *border_, 1, 0);
    painter.drawText(box, displayedText(), fittedFormat(painter), multiline_, rich_);
}

} // namespace pupitre::display
