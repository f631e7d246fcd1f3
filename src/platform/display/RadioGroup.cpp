/*
 * Tracks the buttons of one choice and which of them is selected, without owning them.
 */
#include "platform/display/RadioGroup.h"

#include "platform/display/RadioButton.h"

#include <algorithm>

namespace pupitre::display {

void RadioGroup::join(RadioButton* button) { buttons_.push_back(button); }

void RadioGroup::leave(RadioButton* button) {
    std::erase(buttons_, button);
    // Keeps selection() from pointing at a destroyed button.
    if (selected_ == button) selected_ = nullptr;
}

// Null clears the selection. Both buttons need repainting, and no event is fired.
void RadioGroup::select(RadioButton* button) {
    if (selected_ == button) return;
    RadioButton* before = selected_;
    selected_ = button;
    if (before) before->markDirty();
    if (button) button->markDirty();
}

} // namespace pupitre::display
