#pragma once

#include "platform/display/ControlStyle.h"
#include "platform/display/Element.h"
#include "platform/display/TapRecognizer.h"

#include <string>

namespace pupitre::display {

class Label;

// What a check box and a radio button share: a square mark at the left (its size follows the
// height), a label beside it, a tap that the control turns into its own change, and the Change
// event that reports it.
class ChoiceControl : public Element {
public:
    ChoiceControl(std::string name, std::string label, const ControlStyle& style);

    const std::string& label() const;
    void setLabel(std::string label);
    void setFormat(const TextFormat& format);
    Label* labelField() const { return label_; }

    void setSize(double width, double height);

    std::optional<Rect> contentRect() const override { return Rect{0, 0, width_, height_}; }

protected:
    // Called for each tap on the control.
    virtual void tapped() = 0;
    // Fires Change on the control, which its listeners may destroy: false when it is gone.
    [[nodiscard]] bool fireChange();
    // The mark's square, centred on the height.
    Rect markBox() const;
    void handleEvent(Event& event) override;

    ControlStyle style_;

private:
    void layout();

    Label* label_;
    double width_ = 220;
    double height_ = 40;
    TapRecognizer tap_;
};

} // namespace pupitre::display
