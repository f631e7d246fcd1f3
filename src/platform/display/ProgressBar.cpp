/*
 * Draws a track and, over its left part, a fill whose width comes from fraction(). The setters
 * store what they are given and mark the bar dirty; clamping happens only when the fraction is
 * worked out, so a value may be set before its range.
 */
#include "platform/display/ProgressBar.h"

#include "platform/display/Painter.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pupitre::display {

ProgressBar::ProgressBar(std::string name, const ControlStyle& style)
    : Element(std::move(name)), track_(style.track), fill_(style.accent) {}

void ProgressBar::setMinimum(double minimum) {
    minimum_ = minimum;
    markDirty();
}

void ProgressBar::setMaximum(double maximum) {
    maximum_ = maximum;
    markDirty();
}

void ProgressBar::setValue(double value) {
    value_ = value;
    markDirty();
}

void ProgressBar::setProgress(double value, double maximum) {
    value_ = value;
    maximum_ = maximum;
    markDirty();
}

// A minimum of 0, a maximum of 12 and a value of 3 give 0.25. The negated test on the span turns
// away reversed ranges and NaN limits as well as an empty range, before the division.
double ProgressBar::fraction() const {
    const double span = maximum_ - minimum_;
    if (!(span > 0)) return 0;
    const double f = (value_ - minimum_) / span;
    if (!(f > 0)) return 0; // also for a value that is not a number
    return std::min(f, 1.0);
}

void ProgressBar::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    markDirty();
}

void ProgressBar::setColors(Color track, Color fill) {
    track_ = track;
    fill_ = fill;
    markDirty();
}

void ProgressBar::paintContent(Painter& painter) const {
    const double radius = height_ / 2;
    painter.fillRect({0, 0, width_, height_}, track_, radius);
    const double filled = width_ * fraction();
    if (filled <= 0) return;
    // A fill narrower than the bar's height would round into a blob; keep at least a dot.
    painter.fillRect({0, 0, std::max(filled, std::min(width_, height_)), height_}, fill_, radius);
}

// Reports the value as it was set, even outside the range.
void ProgressBar::describe(nlohmann::json& out) const {
    out["minimum"] = minimum_;
    out["maximum"] = maximum_;
    out["value"] = value_;
}

} // namespace pupitre::display
