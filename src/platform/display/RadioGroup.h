#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pupitre::display {

class RadioButton;

// The radio buttons of one choice; at most one of them is selected. Shared by its buttons,
// which join it when created and leave it when destroyed.
class RadioGroup {
public:
    explicit RadioGroup(std::string name = {}) : name_(std::move(name)) {}
    RadioGroup(const RadioGroup&) = delete;
    RadioGroup& operator=(const RadioGroup&) = delete;

    const std::string& name() const { return name_; }
    RadioButton* selection() const { return selected_; }
    const std::vector<RadioButton*>& buttons() const { return buttons_; }

    // Called after the user chose another button (after that button's Change event).
    std::function<void(RadioButton&)> onChange;

private:
    friend class RadioButton;
    void join(RadioButton* button);
    void leave(RadioButton* button);
    void select(RadioButton* button);

    std::string name_;
    std::vector<RadioButton*> buttons_;
    RadioButton* selected_ = nullptr;
};

} // namespace pupitre::display
