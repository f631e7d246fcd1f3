#pragma once

#include "engine/EngineFailure.h"

#include <functional>
#include <string>
#include <utility>

namespace pupitre {

// Ends one step of the engine (finEnvoiCommande after a send). A driver calls it exactly once,
// when its step is over, saying whether it failed; a call for a step that has already ended, or
// that a new step, walk or press has replaced, does nothing. Copies refer to the same step.
class StepEnd {
public:
    using End = std::function<void(FailureKind kind, const std::string& failure)>;

    StepEnd() = default;
    StepEnd(End end, std::function<bool()> current) : end_(std::move(end)), current_(std::move(current)) {}

    // The step is over and went well.
    void operator()() const {
        if (end_) end_(FailureKind::Unreachable, {});
    }
    // The step is over and failed (a refused request, an error status, no answer in time): the
    // walk goes on all the same; the failure is told to the engine's observer.
    void failed(FailureKind kind, const std::string& description) const {
        if (end_) end_(kind, description.empty() ? std::string("failed") : description);
    }
    void failed(const std::string& description) const { failed(FailureKind::Unreachable, description); }
    // The step is still the engine's current one: not ended, not replaced. An answer that
    // comes after the user moved on must not act any more.
    bool current() const { return current_ && current_(); }

private:
    End end_;
    std::function<bool()> current_;
};

} // namespace pupitre
