#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pupitre::service {

// Holds back password guessing, per member and per client address. A few failures are free;
// past them every further attempt waits a delay that doubles with each failure, up to a bound,
// and a success starts both counts afresh. An attempt allowed by `check` is under way until
// the caller records how it ended, and counts against the free failures meanwhile: a burst of
// guesses sent at once gets no more hashes run than guesses sent one by one. A held-back
// attempt costs nothing: the caller refuses it at once without checking the password.
// Thread-safe; every call takes the time so that tests run on a virtual clock.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Policy {
        // Failures (and attempts under way) before the delays start.
        std::size_t memberFreeFailures = 5;
        // An address may fail more: several members of a home may share one.
        std::size_t addressFreeFailures = 20;
        std::chrono::milliseconds firstDelay{1000};
        std::chrono::milliseconds longestDelay{std::chrono::minutes(5)};
        // A member or address without a failure for this long is forgotten.
        std::chrono::milliseconds forgetAfter{std::chrono::minutes(30)};
        // Bound of each table; past it the entries failed longest ago go first.
        std::size_t maxEntries = 20000;
    };

    struct Decision {
        bool allowed = true;
        // When not allowed: how long until an attempt may be made again (at least 1 ms).
        std::chrono::milliseconds wait{0};
        explicit operator bool() const { return allowed; }
    };

    SignInThrottle() = default;
    explicit SignInThrottle(const Policy& policy) : policy_(policy) {}

    // Whether an attempt for `member` from `address` may be checked now. An allowed attempt
    // must be followed by exactly one of recordFailure, recordSuccess or abandon.
    Decision check(const std::string& member, const std::string& address, Clock::time_point now = Clock::now());
    // The password was wrong (or the member unknown).
    void recordFailure(const std::string& member, const std::string& address, Clock::time_point now = Clock::now());
    // The password was right: the member and the address start afresh.
    void recordSuccess(const std::string& member, const std::string& address);
    // The attempt ended without a verdict (the store was out of reach): it counts for nothing.
    void abandon(const std::string& member, const std::string& address);

    // The key an address is counted under: an IPv4 address as it is (an IPv4-mapped IPv6 one
    // as its IPv4 form), an IPv6 address by its /64 network, which one client usually holds
    // whole; anything else as given.
    static std::string addressKey(const std::string& address);

    std::size_t memberEntries() const;
    std::size_t addressEntries() const;

private:
    struct Entry {
        std::size_t failures = 0;
        std::size_t underWay = 0;
        Clock::time_point lastFailure{};
    };
    using Table = std::unordered_map<std::string, Entry>;

    Decision decide(const Table& table, const std::string& key, std::size_t freeFailures, Clock::time_point now) const;
    std::chrono::milliseconds delayAfter(std::size_t failures, std::size_t freeFailures) const;
    Entry& entry(Table& table, const std::string& key, Clock::time_point now);
    void settle(Table& table, const std::string& key, bool failed, bool forget, Clock::time_point now);
    void makeRoom(Table& table, Clock::time_point now);

    Policy policy_;
    mutable std::mutex mutex_;
    Table members_;
    Table addresses_;
};

} // namespace pupitre::service
