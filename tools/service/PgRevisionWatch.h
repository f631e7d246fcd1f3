#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pupitre::service {

// The store's change counters ("store_revisions"), read for many requests at once. A request
// that holds what it read at some counts may serve it again only if the counts are still
// those after the request arrived: `after` gives counts read by an exchange sent after that
// moment. One that ended lately serves every request that arrived before it was sent; one
// under way serves those too, which wait for it; only a request that neither serves sends
// an exchange of its own, on its own thread, so nothing is handed over to another thread and
// back. Under load the counters cost a fraction of an exchange per request.
class PgRevisionWatch {
public:
    static constexpr std::size_t Slots = 64;
    using Revisions = std::array<std::int64_t, Slots>;
    using Clock = std::chrono::steady_clock;
    // One exchange that reads the counters; nothing when the store cannot tell them.
    using Read = std::function<std::optional<Revisions>()>;

    // `longest`: how long a request waits for another's exchange at most.
    PgRevisionWatch(Read read, std::chrono::milliseconds longest);

    // The counts as the server held them at a moment after `asked`; nothing when they could
    // not be read (the caller then reads as it would without). Any thread.
    std::optional<Revisions> after(Clock::time_point asked);
    // Exchanges sent so far, for tests.
    std::uint64_t exchanges() const;

    // The statement that reads the counters, in slot order, as one text ("3,0,7,…"), and the
    // counters in that text; nothing for any other.
    static constexpr const char* CountsQuery =
        "SELECT string_agg(revision::text, ',' ORDER BY slot) FROM store_revisions";
    static std::optional<Revisions> parse(const std::string& text);

private:
    // How long a request looks for the end of an exchange under way before it sleeps.
    static constexpr std::chrono::microseconds LookFor{200};
    std::optional<Revisions> lead(std::unique_lock<std::mutex>& lock);
    // An exchange sent after `moment` has ended.
    bool answeredAfter(Clock::time_point moment) const;

    Read read_;
    std::chrono::milliseconds longest_;
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    // When the latest exchange that ended was sent (in the clock's ticks: written under the
    // lock, looked at without it too), with what it found; when those under way were sent; how
    // many requests wait for one of those.
    std::atomic<Clock::rep> lastSent_{std::numeric_limits<Clock::rep>::min()};
    std::optional<Revisions> last_;
    std::vector<Clock::time_point> underWay_;
    std::size_t waiting_ = 0;
    std::uint64_t exchanges_ = 0;
};

} // namespace pupitre::service
