#include "platform/display/CheckBox.h"

#include "platform/display/Painter.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pupitre::display {

CheckBox::CheckBox(std::string name, std::string label, const ControlStyle& style)
    : ChoiceControl(std::move(name), std::move(label), style) {}

void CheckBox::setChecked(bool on) {
    checked_ = on;
    markDirty();
}

void CheckBox::paintContent(Painter& painter) const {
    const Rect box = markBox();
    const double d = box.width;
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

void CheckBox::tapped() {
    setChecked(!checked_);
    // Nothing follows the change: its listeners may even remove this control.
    [[maybe_unused]] bool alive = fireChange();
}

} // namespace pupitre::display
