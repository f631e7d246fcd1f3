#pragma once

#include "platform/display/Element.h"
#include "platform/display/TextFormat.h"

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

    bool editable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    bool masked() const { return masked_; }
    void setMasked(bool on);
    int maxLength() const { return maxLength_; }
    void setMaxLength(int chars) { maxLength_ = chars; }
    // What is painted: the text, or one bullet per character when masked.
    std::string displayedText() const;

    // Keyboard input while focused.
    void insertText(const std::string& typed);
    void backspace();

    std::optional<Rect> contentRect() const override;
    void paintContent(Painter& painter) const override;

private:
    std::string text_;
    TextFormat format_;
    double width_ = 100;
    double height_ = 20;
    bool multiline_ = false;
    bool rich_ = false;
    bool editable_ = false;
    bool masked_ = false;
    int maxLength_ = 0;
    std::optional<Color> background_;
    std::optional<Color> border_;
};

} // namespace pupitre::display
