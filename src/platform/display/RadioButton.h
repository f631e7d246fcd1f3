#pragma once

#include "platform/display/ChoiceControl.h"
#include "platform/display/RadioGroup.h"

#include <memory>

namespace pupitre::display {

// One choice of a radio group: a ring, filled when selected, and a label beside it. A tap
// selects it, deselects the group's other button and fires Change on it (then the group's
// onChange); a tap on the selected button changes nothing.
class RadioButton : public ChoiceControl {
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

    // What the choice stands for, for the screen that reads it.
    const std::string& data() const { return data_; }
    void setData(std::string data) { data_ = std::move(data); }

    void paintContent(Painter& painter) const override;
    void describe(nlohmann::json& out) const override;

protected:
    void tapped() override;

private:
    std::shared_ptr<RadioGroup> group_;
    std::string data_;
};

} // namespace pupitre::display
