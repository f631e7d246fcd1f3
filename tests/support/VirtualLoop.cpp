/*
 * Runs posted work and timers on a clock that moves only when the test moves it. Timers are sorted
 * by due time and then by a running number, so those due at the same moment fire in the order they
 * were queued. Advancing drains the posted work, fires one due timer at a time with the work it
 * posted, and leaves the clock at the end of the span. Stopping a timer only clears a flag shared
 * with its entry, which is dropped when its turn comes.
 */
#include "VirtualLoop.h"

#include <ctime>

namespace pupitre::test {

class VirtualLoop::Backend : public TimerBackend {
public:
    explicit Backend(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
    void stop() override { *alive_ = false; }
    bool active() const override { return *alive_; }

private:
    std::shared_ptr<bool> alive_;
};

void VirtualLoop::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

Timer VirtualLoop::startTimer(int ms, bool repeating, std::function<void()> fn) {
    if (ms < 0) ms = 0;
    auto alive = std::make_shared<bool>(true);
    Entry e{now_ + ms, ms, repeating, std::make_shared<std::function<void()>>(std::move(fn)), alive};
    timers_.emplace(std::make_pair(e.due, sequence_++), e);
    return Timer(std::make_unique<Backend>(alive));
}

LocalTime VirtualLoop::localTime() const {
    std::int64_t ms = now_ + std::int64_t(offsetMinutes_) * 60'000;
    std::time_t secs = std::time_t(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000)};
}

void VirtualLoop::runPending() {
    while (!posted_.empty()) {
        auto fn = std::move(posted_.front());
        posted_.pop_front();
        fn();
    }
}

bool VirtualLoop::settle(std::size_t maxTasks) {
    for (std::size_t n = 0; n < maxTasks && !posted_.empty(); ++n) {
        auto fn = std::move(posted_.front());
        posted_.pop_front();
        fn();
    }
    return posted_.empty();
}

bool VirtualLoop::fireNextDue(std::int64_t until) {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (!*it->second.alive) {
            it = timers_.erase(it);
            continue;
        }
        if (it->first.first > until) return false;
        Entry e = it->second;
        timers_.erase(it);
        // The clock may already be past the due time, after setNow for instance, and must not run
        // backwards here.
        if (e.due > now_) now_ = e.due;
        if (e.repeating) {
            Entry next = e;
            // A period of 0 counts as 1 ms; due again at the same instant, the timer would keep
            // advance from ever ending.
            next.due = now_ + (e.period > 0 ? e.period : 1);
            timers_.emplace(std::make_pair(next.due, sequence_++), next);
        } else {
            *e.alive = false;
        }
        auto fn = e.fn; // the timer may be stopped or replaced by its own callback
        (*fn)();
        runPending();
        return true;
    }
    return false;
}

void VirtualLoop::advance(std::int64_t ms) {
    runPending();
    std::int64_t until = now_ + ms;
    while (fireNextDue(until)) {
    }
    now_ = until;
    runPending();
}

std::size_t VirtualLoop::activeTimers() const {
    std::size_t n = 0;
    for (const auto& [key, e] : timers_)
        if (*e.alive) ++n;
    return n;
}

} // namespace pupitre::test
