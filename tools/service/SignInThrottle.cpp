/*
 * Slows down sign-ins after repeated failures, counted in two tables, one by member and one by
 * client address, under one mutex. check() lets an attempt through or gives the time to wait, and
 * marks an attempt it lets through as under way in both tables. The caller must then report its
 * end once, with the same member and address, through recordFailure(), recordSuccess() or
 * abandon(). Without that the mark stays, and such an entry neither expires nor is dropped.
 */
#include "SignInThrottle.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pupitre::service {

namespace {

std::chrono::milliseconds atLeastOneMillisecond(SignInThrottle::Clock::duration wait) {
    // Rounded up, so that a client waiting exactly this long does not come back too early: 1.2 ms
    // becomes 2 ms.
    auto rounded = std::chrono::ceil<std::chrono::milliseconds>(wait);
    return std::max(rounded, std::chrono::milliseconds(1));
}

} // namespace

// Brackets and zone are dropped, and an IPv4 address mapped into IPv6 takes its IPv4 form, so one
// client has one key however it is written. Text that is no address is returned as it came; an
// empty one stays empty, which the callers take as no address to count.
std::string SignInThrottle::addressKey(const std::string& address) {
    std::string plain = address;
    if (plain.size() > 2 && plain.front() == '[' && plain.back() == ']') plain = plain.substr(1, plain.size() - 2);
    plain = plain.substr(0, plain.find('%')); // a zone names the interface, not the client
    in_addr v4{};
    if (inet_pton(AF_INET, plain.c_str(), &v4) == 1) return plain;
    in6_addr v6{};
    if (inet_pton(AF_INET6, plain.c_str(), &v6) != 1) return address;
    char text[INET6_ADDRSTRLEN] = {};
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::memcpy(&v4, v6.s6_addr + 12, 4);
        return inet_ntop(AF_INET, &v4, text, sizeof text) ? std::string(text) : address;
    }
    // Clears the lower 64 bits: clients of one IPv6 /64 network share a key, since a single host
    // can change addresses freely within it.
    std::memset(v6.s6_addr + 8, 0, 8);
    if (!inet_ntop(AF_INET6, &v6, text, sizeof text)) return address;
    return std::string(text) + "/64";
}

// With 5 free failures and a first delay of 1 s, the 5th failure costs 1 s, the 6th 2 s and the
// 8th 8 s, up to the longest delay.
std::chrono::milliseconds SignInThrottle::delayAfter(std::size_t failures, std::size_t freeFailures) const {
    if (failures < freeFailures) return std::chrono::milliseconds(0);
    std::size_t doublings = failures - freeFailures;
    // Keeps the shift and the product below in range.
    if (doublings >= 30) return policy_.longestDelay;
    return std::min(policy_.firstDelay * (std::int64_t(1) << doublings), policy_.longestDelay);
}

SignInThrottle::Decision SignInThrottle::decide(const Table& table, const std::string& key, std::size_t freeFailures,
                                                Clock::time_point now) const {
    auto found = table.find(key);
    if (found == table.end()) return {};
    const Entry& entry = found->second;
    if (entry.underWay == 0 && now - entry.lastFailure >= policy_.forgetAfter) return {};
    // Attempts under way count as if they had failed: with 5 free, 3 failures and 2 under way
    // already close the door, so parallel attempts cannot exceed the free number.
    if (entry.failures + entry.underWay < freeFailures) return {};
    // Past the free failures one attempt at a time: the next waits for this one's verdict.
    if (entry.underWay > 0) return {false, policy_.firstDelay};
    Clock::time_point until = entry.lastFailure + delayAfter(entry.failures, freeFailures);
    if (now >= until) return {};
    return {false, atLeastOneMillisecond(until - now)};
}

SignInThrottle::Decision SignInThrottle::check(const std::string& member, const std::string& address,
                                               Clock::time_point now) {
    std::string where = addressKey(address);
    // One lock covers both decisions and both marks; otherwise two threads could each take the
    // last free attempt.
    std::lock_guard lock(mutex_);
    Decision byMember = decide(members_, member, policy_.memberFreeFailures, now);
    Decision byAddress = where.empty() ? Decision{} : decide(addresses_, where, policy_.addressFreeFailures, now);
    // The longer wait wins, and a refused attempt is marked in neither table, so it needs no
    // report.
    if (!byMember || !byAddress) return {false, std::max(byMember.wait, byAddress.wait)};
    ++entry(members_, member, now).underWay;
    if (!where.empty()) ++entry(addresses_, where, now).underWay;
    return {};
}

SignInThrottle::Entry& SignInThrottle::entry(Table& table, const std::string& key, Clock::time_point now) {
    auto found = table.find(key);
    if (found != table.end()) {
        Entry& existing = found->second;
        // A failure long ago no longer counts.
        if (existing.underWay == 0 && now - existing.lastFailure >= policy_.forgetAfter) existing = Entry{};
        return existing;
    }
    // Makes room before inserting, so the new entry cannot be among those dropped.
    makeRoom(table, now);
    return table[key];
}

// From 4 failures and 1 under way, a failure leaves 5 and 0, an abandoned attempt 4 and 0, and a
// success 0 and 0, which removes the entry. The time matters only for a failure; the other callers
// pass an empty one.
void SignInThrottle::settle(Table& table, const std::string& key, bool failed, bool forget, Clock::time_point now) {
    Entry& settled = failed ? entry(table, key, now) : table[key];
    // Guards against a report without a matching mark, which would take the count below zero.
    if (settled.underWay > 0) --settled.underWay;
    if (failed) {
        ++settled.failures;
        settled.lastFailure = now;
    }
    if (forget) settled.failures = 0;
    if (settled.failures == 0 && settled.underWay == 0) table.erase(key);
}

void SignInThrottle::recordFailure(const std::string& member, const std::string& address, Clock::time_point now) {
    std::string where = addressKey(address);
    std::lock_guard lock(mutex_);
    settle(members_, member, true, false, now);
    if (!where.empty()) settle(addresses_, where, true, false, now);
}

void SignInThrottle::recordSuccess(const std::string& member, const std::string& address) {
    std::string where = addressKey(address);
    std::lock_guard lock(mutex_);
    settle(members_, member, false, true, {});
    if (!where.empty()) settle(addresses_, where, false, true, {});
}

// For an attempt that ended without a verdict: it gives its place back and leaves the failures and
// their time as they were.
void SignInThrottle::abandon(const std::string& member, const std::string& address) {
    std::string where = addressKey(address);
    std::lock_guard lock(mutex_);
    settle(members_, member, false, false, {});
    if (!where.empty()) settle(addresses_, where, false, false, {});
}

void SignInThrottle::makeRoom(Table& table, Clock::time_point now) {
    if (table.size() < policy_.maxEntries) return;
    std::erase_if(table, [&](const auto& item) {
        return item.second.underWay == 0 && now - item.second.lastFailure >= policy_.forgetAfter;
    });
    if (table.size() < policy_.maxEntries) return;
    // Still full of recent failures: the eighth that failed longest ago goes.
    std::vector<std::pair<Clock::time_point, std::string>> idle;
    for (const auto& [key, entry] : table)
        if (entry.underWay == 0) idle.emplace_back(entry.lastFailure, key);
    // Entries under way are not candidates, as their report is still to come; if all are, nothing
    // goes and the table grows past its limit. With 1000 entries, 600 of them idle, 125 go; with
    // fewer than 8, one.
    std::size_t drop = std::min(idle.size(), std::max<std::size_t>(1, table.size() / 8));
    // Only partitions: the oldest come first, in no particular order, which is enough for dropping
    // them.
    std::nth_element(idle.begin(), idle.begin() + std::ptrdiff_t(drop), idle.end());
    for (std::size_t i = 0; i < drop; ++i) table.erase(idle[i].second);
}

// Counts expired entries too, until a later call removes them.
std::size_t SignInThrottle::memberEntries() const {
    std::lock_guard lock(mutex_);
    return members_.size();
}

std::size_t SignInThrottle::addressEntries() const {
    std::lock_guard lock(mutex_);
    return addresses_.size();
}

} // namespace pupitre::service
