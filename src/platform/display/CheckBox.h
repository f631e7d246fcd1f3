#pragma once

#include "platform/display/ChoiceControl.h"

namespace pupitre::display {

// A box that a tap ticks or clears, with a label beside it; each tap fires Change.
class CheckBox : public ChoiceControl {
public:
    explicit CheckBox(std::string name = {}, std::string label = {}, const ControlStyle& style = {});
    const char* kind() const override { return "checkBox"; }

    bool checked() const { return checked_; }
    // Sets the state without any event: how screens show a stored value.
    void setChecked(bool on);

    void paintContent(Painter& painter) const override;
    void describe(nlohmann::json& out) const override;

protected:
    void tapped() override;

private:
    bool checked_ = false;
};

} // namespace pupitre::display
