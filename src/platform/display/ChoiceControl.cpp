/*
 * Lays out a square mark with a label beside it and turns pointer events into taps for the derived
 * control. Changes of size or format run the layout again, since the label's place depends on
 * both.
 */
#include "platform/display/ChoiceControl.h"

#include "platform/display/Label.h"

#include <algorithm>

namespace pupitre::display {

namespace {
constexpr double LabelGap = 10;
}

ChoiceControl::ChoiceControl(std::string name, std::string label, const ControlStyle& style)
    : Element(std::move(name)), style_(style), label_(add<Label>("label", std::move(label), style)) {
    // Lets a press on the words hit the control itself, not the label.
    label_->setPointerTransparent(true);
    layout();
}

const std::string& ChoiceControl::label() const { return label_->textContent(); }

void ChoiceControl::setLabel(std::string label) { label_->setTextContent(std::move(label)); }

void ChoiceControl::setFormat(const TextFormat& format) {
    label_->setFormat(format);
    layout();
}

void ChoiceControl::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    layout();
    markDirty();
}

Rect ChoiceControl::markBox() const {
    // Height 40 gives 28, limited to 26, so the mark starts at y = 7.
    const double d = std::clamp(height_ - 12, 12.0, 26.0);
    return {0, (height_ - d) / 2, d, d};
}

void ChoiceControl::layout() {
    const double left = markBox().width + LabelGap;
    Rect box = centredLineBox({left, 0, std::max(0.0, width_ - left), height_}, label_->format().size);
    label_->setPosition(box.x, box.y);
    label_->setSize(box.width, box.height);
}

bool ChoiceControl::fireChange() {
    Event change{EventType::Change};
    change.bubbles = false;
    return dispatch(change);
}

void ChoiceControl::handleEvent(Event& event) {
    // Nothing may follow tapped(), since a Change listener can destroy this control.
    if (tap_.feed(*this, event)) tapped();
}

} // namespace pupitre::display
