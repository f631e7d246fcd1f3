#include "PgRevisionWatch.h"

#include "PeerWait.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace pupitre::service {

PgRevisionWatch::PgRevisionWatch(Read read, std::chrono::milliseconds longest)
    : read_(std::move(read)), longest_(longest) {}

std::optional<PgRevisionWatch::Revisions> PgRevisionWatch::after(Clock::time_point asked) {
    std::unique_lock lock(mutex_);
    if (answeredAfter(asked)) return last_;
    bool covered = std::any_of(underWay_.begin(), underWay_.end(), [&](Clock::time_point sent) { return sent > asked; });
    if (!covered) return lead(lock);
    // The exchange ends within about one more of its time: looked for that long before
    // sleeping, since on a busy machine a sleep and a wake cost more than the look.
    lock.unlock();
    Clock::time_point until = Clock::now() + LookFor;
    while (!answeredAfter(asked) && Clock::now() < until) std::this_thread::yield();
    lock.lock();
    if (answeredAfter(asked)) return last_;
    ++waiting_;
    bool answered;
    {
        PeerWait waiting;
        answered = answered_.wait_for(lock, longest_, [&] { return answeredAfter(asked); });
    }
    --waiting_;
    if (!answered) return std::nullopt;
    return last_;
}

// Sends an exchange from this thread; those who arrive before it leaves wait for it.
std::optional<PgRevisionWatch::Revisions> PgRevisionWatch::lead(std::unique_lock<std::mutex>& lock) {
    // Taken before the question leaves: the server's answer is of a later moment still.
    Clock::time_point sent = Clock::now();
    underWay_.push_back(sent);
    ++exchanges_;
    lock.unlock();
    std::optional<Revisions> counts;
    try {
        counts = read_();
    } catch (...) {
        counts.reset(); // the caller reads as it would without, and meets the failure there
    }
    lock.lock();
    underWay_.erase(std::find(underWay_.begin(), underWay_.end(), sent));
    // An exchange sent later may have ended first: the latest one stands.
    if (answeredAfter(sent)) return counts;
    last_ = counts;
    lastSent_.store(sent.time_since_epoch().count());
    if (waiting_) answered_.notify_all();
    return counts;
}

bool PgRevisionWatch::answeredAfter(Clock::time_point moment) const {
    return lastSent_.load() > moment.time_since_epoch().count();
}

std::uint64_t PgRevisionWatch::exchanges() const {
    std::lock_guard lock(mutex_);
    return exchanges_;
}

std::optional<PgRevisionWatch::Revisions> PgRevisionWatch::parse(const std::string& text) {
    Revisions counts{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t slot = 0; slot < Slots; ++slot) {
        if (slot > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        auto [next, failed] = std::from_chars(at, end, counts[slot]);
        if (failed != std::errc()) return std::nullopt;
        at = next;
    }
    if (at != end) return std::nullopt;
    return counts;
}

} // namespace pupitre::service
