#include "platform/display/RadioButton.h"

#include "platform/display/Label.h"
#include "platform/display/Painter.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pupitre::display {

namespace {
constexpr double LabelGap = 10;
}

RadioButton::RadioButton(std::string name, std::string label, std::shared_ptr<RadioGroup> group,
                         const ControlStyle& style)
    : Element(std::move(name)),
      group_(group ? std::move(group) : std::make_shared<RadioGroup>()),
      style_(style),
      label_(add<Label>("label", std::move(label), style)) {
    label_->setPointerTransparent(true);
    group_->join(this);
    layout();
}

RadioButton::~RadioButton() { group_->leave(this); }

void RadioButton::setSelected(bool on) {
    if (on)
        group_->select(this);
    else if (selected())
        group_->select(nullptr);
}

const std::string& RadioButton::label() const { return label_->textContent(); }

void RadioButton::setLabel(std::string label) { label_->setTextContent(std::move(label)); }

void RadioButton::setFormat(const TextFormat& format) {
    label_->setFormat(format);
    layout();
}

void RadioButton::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    layout();
    markDirty();
}

double RadioButton::ringSize() const { return std::clamp(height_ - 12, 12.0, 26.0); }

void RadioButton::layout() {
    const double left = ringSize() + LabelGap;
    Rect box = centredLineBox({left, 0, std::max(0.0, width_ - left), height_}, label_->format().size);
    label_->setPosition(box.x, box.y);
    label_->setSize(box.width, box.height);
}

void RadioButton::paintContent(Painter& painter) const {
    const double d = ringSize();
    const Rect ring{0, (height_ - d) / 2, d, d};
    const bool on = selected();
    painter.fillRect(ring, on ? style_.accent : style_.surfaceBorder, d / 2);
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

void RadioButton::handleEvent(Event& event) {
    if (tap_.feed(*this, event)) choose();
}

void RadioButton::choose() {
    if (selected()) return;
    auto group = group_; // the listeners below may destroy this button
    group->select(this);
    Event change{EventType::Change};
    change.bubbles = false;
    if (!dispatch(change) || group->selection() != this) return;
    if (group->onChange) group->onChange(*this);
}

} // namespace pupitre::display
