#include "platform/display/CheckBox.h"

#include "platform/display/Label.h"
#include "platform/display/Painter.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pupitre::display {

namespace {
constexpr double LabelGap = 10;
}

CheckBox::CheckBox(std::string name, std::string label, const ControlStyle& style)
    : Element(std::move(name)), style_(style), label_(add<Label>("label", std::move(label), style)) {
    label_->setPointerTransparent(true);
    layout();
}

void CheckBox::setChecked(bool on) {
    checked_ = on;
    markDirty();
}

const std::string& CheckBox::label() const { return label_->textContent(); }

void CheckBox::setLabel(std::string label) { label_->setTextContent(std::move(label)); }

void CheckBox::setFormat(const TextFormat& format) {
    label_->setFormat(format);
    layout();
}

void CheckBox::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    layout();
    markDirty();
}

double CheckBox::boxSize() const { return std::clamp(height_ - 12, 12.0, 26.0); }

void CheckBox::layout() {
    const double left = boxSize() + LabelGap;
    Rect box = centredLineBox({left, 0, std::max(0.0, width_ - left), height_}, label_->format().size);
    label_->setPosition(box.x, box.y);
    label_->setSize(box.width, box.height);
}

void CheckBox::paintContent(Painter& painter) const {
    const double d = boxSize();
    const Rect box{0, (height_ - d) / 2, d, d};
    painter.fillRect(box, checked_ ? style_.accent : style_.surfaceBorder, style_.radius);
    if (checked_) {
        // A light square inside the accent reads as ticked at any size without a glyph.
        const double mark = d * 0.45;
        painter.fillRect({box.x + (d - mark) / 2, box.y + (d - mark) / 2, mark, mark}, Color{style_.selectedText},
                         style_.radius / 2);
        return;
    }
    painter.fillRect({box.x + 2, box.y + 2, d - 4, d - 4}, style_.surface, std::max(0.0, style_.radius - 1));
}

void CheckBox::describe(nlohmann::json& out) const { out["checked"] = checked_; }

void CheckBox::handleEvent(Event& event) {
    if (!tap_.feed(*this, event)) return;
    setChecked(!checked_);
    Event change{EventType::Change};
    change.bubbles = false;
    // Nothing follows the change: its listeners may even remove this control.
    [[maybe_unused]] bool alive = dispatch(change);
}

} // namespace pupitre::display
