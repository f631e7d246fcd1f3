#pragma once

#include <functional>
#include <utility>

namespace pupitre {

// Ends one step of the engine (finEnvoiCommande after a send). A driver calls it exactly once,
// when its step is over; a call for a step that has already ended, or that a new step or walk
// has replaced, does nothing. Copies refer to the same step.
class StepEnd {
public:
    StepEnd() = default;
    explicit StepEnd(std::function<void()> end) : end_(std::move(end)) {}
    void operator()() const {
        if (end_) end_();
    }

private:
    std::function<void()> end_;
};

} // namespace pupitre
