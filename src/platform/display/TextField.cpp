#include "platform/display/TextField.h"

#include "platform/display/Painter.h"

namespace pupitre::display {

namespace {
std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
} // namespace

TextField::TextField(std::string name, std::string text) : Element(std::move(name)), text_(std::move(text)) {}

void TextField::setTextContent(std::string text) {
    text_ = std::move(text);
    rich_ = false;
    markDirty();
}

void TextField::setRichText(std::string markup) {
    text_ = std::move(markup);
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
    for (std::size_t i = 0, n = utf8Length(text_); i < n; ++i) out += "\xE2\x80\xA2";
    return out;
}

void TextField::insertText(const std::string& typed) {
    if (!editable_) return;
    const std::size_t before = text_.size();
    for (unsigned char c : typed) {
        bool lineBreak = c == '\n' || c == '\r';
        if (lineBreak && !multiline_) continue;
        if ((c & 0xC0) != 0x80 && maxLength_ > 0 && utf8Length(text_) >= std::size_t(maxLength_)) break;
        text_ += char(c);
    }
    // Only characters appended count: at the length limit, or for a line break in a single line,
    // nothing changed and no one is told.
    if (text_.size() == before) return;
    markDirty();
    Event change{EventType::Change};
    change.bubbles = false;
    // Nothing follows the change: its listeners may even remove this control.
    [[maybe_unused]] bool alive = dispatch(change);
}

void TextField::backspace() {
    if (!editable_ || text_.empty()) return;
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
    markDirty();
    Event change{EventType::Change};
    change.bubbles = false;
    // Nothing follows the change: its listeners may even remove this control.
    [[maybe_unused]] bool alive = dispatch(change);
}

std::optional<Rect> TextField::contentRect() const { return Rect{0, 0, width_, height_}; }

void TextField::paintContent(Painter& painter) const {
    Rect box{0, 0, width_, height_};
    if (background_) painter.fillRect(box, *background_, 0);
    if (border_) painter.strokeRect(box, *border_, 1, 0);
    painter.drawText(box, displayedText(), format_, multiline_, rich_);
}

} // namespace pupitre::display
