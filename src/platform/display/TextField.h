#pragma once

#include "platform/display/Element.h"
#include "platform/display/TextFormat.h"

#include <functional>
#include <optional>

namespace pupitre::display {

// A box of text: plain or simple formatted text, one format, a fixed size, an optional
// background. Editable fields take the key focus and fire Change when their text changes.
class TextField : public Element {
public:
    explicit TextField(std::string name = {}, std::string text = {});
    const char* kind() const override { return "text"; }

    const std::string& textContent() const { return text_; }
    void setTextContent(std::string text);
    // Simple formatted text (b, i, u, br, font colour/size), shown with its formatting.
    void setRichText(std::string markup);
    bool richText() const { return rich_; }

    const TextFormat& format() const { return format_; }
    void setFormat(TextFormat format);

    double fieldWidth() const { return width_; }
    double fieldHeight() const { return height_; }
    void setSize(double width, double height);
    bool multiline() const { return multiline_; }
    void setMultiline(bool on);
    const std::optional<Color>& background() const { return background_; }
    void setBackground(std::optional<Color> color);
    const std::optional<Color>& border() const { return border_; }
    void setBorder(std::optional<Color> color);

    // A single line too wide for the field is drawn in a smaller size that fits (captions of
    // fixed-size buttons), rather than cut at both ends.
    bool shrinkToFit() const { return shrinkToFit_; }
    void setShrinkToFit(bool on);
    // The format the text is painted in: the field's own, or for a shrinking field a smaller size.
    TextFormat fittedFormat(const Painter& painter) const;

    bool editable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    bool masked() const { return masked_; }
    void setMasked(bool on);
    int maxLength() const { return maxLength_; }
    void setMaxLength(int chars) { maxLength_ = chars; }
    // What is painted: the text, or one bullet per character when masked.
    std::string displayedText() const;

    // Keyboard input while focused, at the caret: a byte offset into the text, always at the
    // start of a character. A new text puts the caret at its end.
    std::size_t caret() const { return caret_; }
    void setCaret(std::size_t offset);
    void insertText(const std::string& typed);
    void backspace();        // removes the character before the caret
    void deleteForward();    // removes the character after it
    void caretLeft();
    void caretRight();
    void caretHome() { setCaret(0); }
    void caretEnd() { setCaret(text_.size()); }
    // A selection runs from an anchor to the caret. A caret moved with `extend` (Shift held)
    // keeps or sets the anchor; moved without, it drops the selection. Typing, Backspace and
    // Delete replace or remove what is selected.
    void moveCaret(void (TextField::*move)(), bool extend);
    void selectAll();
    void dropSelection();
    // A press on the field while editable: the caret goes where the finger landed, as near as
    // the field can tell (a plain field keeps it where it was), and the selection is dropped.
    virtual void placeCaretAt(Point local);
    bool hasSelection() const { return anchor_ && *anchor_ != caret_; }
    std::pair<std::size_t, std::size_t> selection() const;
    // A byte offset of the text as an offset into displayedText().
    std::size_t displayedOffset(std::size_t offset) const;
    // The caret as an offset into displayedText() (bullets are several bytes each).
    std::size_t displayedCaret() const;

    // What Enter in a single-line field does (sign in, for the last field of a form); without
    // one, Enter moves to the next field.
    void setOnEnter(std::function<void()> action) { onEnter_ = std::move(action); }
    const std::function<void()>& onEnter() const { return onEnter_; }

    std::optional<Rect> contentRect() const override;
    void paintContent(Painter& painter) const override;

private:
    void changed();

    std::string text_;
    TextFormat format_;
    double width_ = 100;
    double height_ = 20;
    bool multiline_ = false;
    bool rich_ = false;
    bool editable_ = false;
    bool masked_ = false;
    bool shrinkToFit_ = false;
    int maxLength_ = 0;
    std::size_t caret_ = 0;
    std::optional<std::size_t> anchor_;
    bool eraseSelection();
    std::string admitted(const std::string& typed, std::size_t length) const;
    std::function<void()> onEnter_;
    std::optional<Color> background_;
    std::optional<Color> border_;
};

} // namespace pupitre::display
