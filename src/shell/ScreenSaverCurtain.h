#pragma once

#include "platform/Loop.h"
#include "platform/display/Element.h"

#include <functional>

namespace pupitre {

namespace display {
class TextField;
} // namespace display

// The dimmed screen: black over the whole stage with the time in large grey figures, moved a
// little every minute so that no pixel stays lit for hours. It takes every touch and every key;
// the release of a touch wakes the panel.
class ScreenSaverCurtain : public display::Element {
public:
    static constexpr double ClockSize = 140;
    static constexpr double Drift = 60; // the clock wanders this far around the centre, in points

    explicit ScreenSaverCurtain(Loop& loop);
    const char* kind() const override { return "screenSaver"; }

    void setOnWake(std::function<void()> onWake) { onWake_ = std::move(onWake); }
    display::TextField* clock() const { return clock_; }

private:
    void showTime();

    Loop& loop_;
    display::TextField* clock_;
    Timer minute_;
    int moves_ = 0;
    std::function<void()> onWake_;
};

} // namespace pupitre
