#pragma once

#include "platform/display/ControlStyle.h"
#include "platform/display/TextField.h"

#include <utility>
#include <vector>

namespace pupitre::display {

// A single-line entry field: takes the key focus when pressed, fires Change as the user types,
// may mask what it holds and limit its length (both from TextField). Drawn as a rounded field
// with a focus ring and a caret; a text longer than the field slides to keep the caret in view.
class TextInput : public TextField {
public:
    explicit TextInput(std::string name = {}, std::string text = {}, const ControlStyle& style = {});
    const char* kind() const override { return "textInput"; }

    // Space between the frame and the text, left and right.
    void setMargins(double left, double right);
    double leftMargin() const { return leftMargin_; }
    double rightMargin() const { return rightMargin_; }
    void setFocusColor(Color color);
    bool hasFocus() const;

    void paintContent(Painter& painter) const override;
    // On a single line, the caret goes to the character boundary nearest the press, as the
    // field was last painted.
    void placeCaretAt(Point local) override;

protected:
    // Where the text goes inside the frame.
    Rect textBox() const;

private:
    void paintSingleLine(Painter& painter, const Rect& box) const;
    void recordCaretStops(const Painter& painter, const std::string& shown, double originX) const;

    double leftMargin_ = 8;
    double rightMargin_ = 8;
    Color focusColor_;
    double radius_;
    // How far a text longer than the field has slid left, kept between paints so the view
    // moves only as far as the caret needs.
    mutable double scroll_ = 0;
    // Each character boundary of the text (byte offset) and where it was last painted (x).
    mutable std::vector<std::pair<std::size_t, double>> caretStops_;
};

} // namespace pupitre::display
