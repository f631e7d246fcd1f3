#pragma once

#include "platform/LocalTime.h"
#include "platform/Timer.h"

#include <cstdint>
#include <functional>

namespace pupitre {

// The single event loop that runs everything: posted work, timers, network events.
class Loop {
public:
    virtual ~Loop() = default;

    // Runs fn on a later turn of the loop.
    virtual void post(std::function<void()> fn) = 0;
    // A one-shot timer fires once after ms; a repeating one every ms until stopped.
    virtual Timer startTimer(int ms, bool repeating, std::function<void()> fn) = 0;
    Timer singleShot(int ms, std::function<void()> fn) { return startTimer(ms, false, std::move(fn)); }
    Timer repeating(int ms, std::function<void()> fn) { return startTimer(ms, true, std::move(fn)); }

    // Milliseconds since the Unix epoch.
    virtual std::int64_t nowMs() const = 0;
    virtual LocalTime localTime() const = 0;
    // Uniform in [0, 1).
    virtual double random() = 0;
};

} // namespace pupitre
