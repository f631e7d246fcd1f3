#pragma once

#include "platform/display/ControlStyle.h"
#include "platform/display/Element.h"
#include "platform/display/TapRecognizer.h"

namespace pupitre::display {

class Label;

// A box that a tap ticks or clears, with a label beside it; each tap fires Change.
class CheckBox : public Element {
public:
    explicit CheckBox(std::string name = {}, std::string label = {}, const ControlStyle& style = {});
    const char* kind() const override { return "checkBox"; }

    bool checked() const { return checked_; }
    // Sets the state without any event: how screens show a stored value.
    void setChecked(bool on);

    const std::string& label() const;
    void setLabel(std::string label);
    void setFormat(const TextFormat& format);
    Label* labelField() const { return label_; }

    void setSize(double width, double height);

    std::optional<Rect> contentRect() const override { return Rect{0, 0, width_, height_}; }
    void paintContent(Painter& painter) const override;
    void describe(nlohmann::json& out) const override;

protected:
    void handleEvent(Event& event) override;

private:
    double boxSize() const;
    void layout();

    ControlStyle style_;
    Label* label_;
    bool checked_ = false;
    double width_ = 220;
    double height_ = 40;
    TapRecognizer tap_;
};

} // namespace pupitre::display
