/*
 * Ties a button to its group, which alone holds the selection: the button keeps no flag of its
 * own, so two buttons of a group cannot both be selected. A tap and setSelected() both go through
 * the group's select(), but only the tap fires events.
 */
#include "platform/display/RadioButton.h"

#include "platform/display/Painter.h"

#include <nlohmann/json.hpp>


namespace pupitre::display {

RadioButton::RadioButton(std::string name, std::string label, std::shared_ptr<RadioGroup> group,
                         const ControlStyle& style)
    : ChoiceControl(std::move(name), std::move(label), style),
      group_(group ? std::move(group) : std::make_shared<RadioGroup>()) {
    group_->join(this);
}

RadioButton::~RadioButton() { group_->leave(this); }

void RadioButton::setSelected(bool on) {
    if (on)
        group_->select(this);
    else if (selected())
        group_->select(nullptr);
}

void RadioButton::paintContent(Painter& painter) const {
    const Rect ring = markBox();
    const double d = ring.width;
    const bool on = selected();
    painter.fillRect(ring, on ? style_.accent : style_.surfaceBorder, d / 2);
    // The ring is a full disc with a smaller surface disc over it, which leaves a border 2 wide.
    const Rect inside{ring.x + 2, ring.y + 2, d - 4, d - 4};
    painter.fillRect(inside, style_.surface, inside.width / 2);
    if (!on) return;
    const double dot = d * 0.5;
    painter.fillRect({ring.x + (d - dot) / 2, ring.y + (d - dot) / 2, dot, dot}, style_.accent, dot / 2);
}

void RadioButton::describe(nlohmann::json& out) const {
    out["selected"] = selected();
    if (!group_->name().empty()) out["group"] = group_->name();
}

void RadioButton::tapped() {
    if (selected()) return;
    auto group = group_; // the listeners below may destroy this button
    group->select(this);
    // A listener may have destroyed this button or chosen another one; the group is not told of a
    // choice that no longer holds.
    if (!fireChange() || group->selection() != this) return;
    if (group->onChange) group->onChange(*this);
}

} // namespace pupitre::display
