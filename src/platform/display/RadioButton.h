#pragma once

#include "platform/display/ControlStyle.h"
#include "platform/display/Element.h"
#include "platform/display/RadioGroup.h"
#include "platform/display/TapRecognizer.h"

#include <memory>

namespace pupitre::display {

class Label;

// One choice of a radio group: a ring, filled when selected, and a label beside it. A tap
// selects it, deselects the group's other button and fires Change on it (then the group's
// onChange); a tap on the selected button changes nothing.
class RadioButton : public Element {
public:
    RadioButton(std::string name, std::string label, std::shared_ptr<RadioGroup> group,
                const ControlStyle& style = {});
    ~RadioButton() override;
    const char* kind() const override { return "radioButton"; }

    const std::shared_ptr<RadioGroup>& group() const { return group_; }
    bool selected() const { return group_->selection() == this; }
    // Selects this button (or clears the group's selection if it is the selected one) without
    // any event: how screens set the initial choice.
    void setSelected(bool on);

    const std::string& label() const;
    void setLabel(std::string label);
    void setFormat(const TextFormat& format);
    Label* labelField() const { return label_; }
    // What the choice stands for, for the screen that reads it.
    const std::string& data() const { return data_; }
    void setData(std::string data) { data_ = std::move(data); }

    void setSize(double width, double height);

    std::optional<Rect> contentRect() const override { return Rect{0, 0, width_, height_}; }
    void paintContent(Painter& painter) const override;
    void describe(nlohmann::json& out) const override;

protected:
    void handleEvent(Event& event) override;

private:
    double ringSize() const;
    void layout();
    void choose();

    std::shared_ptr<RadioGroup> group_;
    ControlStyle style_;
    Label* label_;
    std::string data_;
    double width_ = 220;
    double height_ = 40;
    TapRecognizer tap_;
};

} // namespace pupitre::display
