#pragma once

#include "platform/display/ControlStyle.h"
#include "platform/display/Element.h"

namespace pupitre::display {

// A bar driven by hand: the owner sets a range and a value; the filled part shows where the
// value lies in the range. Values outside the range show as empty or full and are kept as set,
// so the range and the value may be given in either order.
class ProgressBar : public Element {
public:
    explicit ProgressBar(std::string name = {}, const ControlStyle& style = {});
    const char* kind() const override { return "progressBar"; }

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double value() const { return value_; }
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setValue(double value);
    // The value and the maximum at once ("3 of 12").
    void setProgress(double value, double maximum);
    // Where the value lies in the range, from 0 to 1; 0 for an empty range.
    double fraction() const;

    void setSize(double width, double height);
    void setColors(Color track, Color fill);

    std::optional<Rect> contentRect() const override { return Rect{0, 0, width_, height_}; }
    void paintContent(Painter& painter) const override;
    void describe(nlohmann::json& out) const override;

private:
    double minimum_ = 0;
    double maximum_ = 100;
    double value_ = 0;
    double width_ = 300;
    double height_ = 12;
    Color track_;
    Color fill_;
};

} // namespace pupitre::display
