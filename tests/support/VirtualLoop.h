#pragma once

#include "platform/Loop.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace pupitre::test {

// The test loop: a virtual clock. Nothing waits on real time; advance(ms) fires the timers that
// fall due, in order, each followed by the work it posted.
class VirtualLoop : public Loop {
public:
    void post(std::function<void()> fn) override;
    Timer startTimer(int ms, bool repeating, std::function<void()> fn) override;
    std::int64_t nowMs() const override { return now_; }
    LocalTime localTime() const override;
    double random() override { return nextRandom_; }

    // Runs posted work until none is left (timers do not move).
    void runPending();
    // Runs posted work, at most maxTasks of it: true when none is left, false when the loop
    // keeps posting (something waits by posting itself again instead of waking on an event).
    bool settle(std::size_t maxTasks = 1000);
    // Moves the clock forward by ms, firing every timer due on the way.
    void advance(std::int64_t ms);
    void setNow(std::int64_t epochMs) { now_ = epochMs; }
    void setRandom(double r) { nextRandom_ = r; }
    // Local time is UTC plus this offset.
    void setUtcOffsetMinutes(int minutes) { offsetMinutes_ = minutes; }
    std::size_t activeTimers() const;

private:
    struct Entry {
        std::int64_t due;
        int period;
        bool repeating;
        std::shared_ptr<std::function<void()>> fn;
        std::shared_ptr<bool> alive;
    };
    class Backend;
    bool fireNextDue(std::int64_t until);

    std::int64_t now_ = 1'700'000'000'000;
    double nextRandom_ = 0;
    int offsetMinutes_ = 0;
    std::uint64_t sequence_ = 0;
    std::multimap<std::pair<std::int64_t, std::uint64_t>, Entry> timers_;
    std::deque<std::function<void()>> posted_;
};

} // namespace pupitre::test
