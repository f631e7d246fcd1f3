/*
 * Keeps, under one mutex, the highest count known for each slot and the numbered period in which
 * the lease holds. A reader notes the period its read began in, and later hands it to `judge` with
 * the revision it read. Taking, renewing or losing the lease decides which period number still
 * matches.
 */
#include "ReadLease.h"

#include <algorithm>

namespace pupitre::service {

ReadLease::ReadLease(Terms terms) : terms_(terms) {}

std::uint64_t ReadLease::period(Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    return now < holdsUntil_ ? period_ : 0;
}

ReadLease::Verdict ReadLease::judge(std::uint64_t period, std::size_t slot, std::int64_t revision,
                                    Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    if (slot >= counts_.size()) return Verdict::Unknown;
    // A change heard is a change committed, whether the lease still holds or not.
    if (revision < counts_[slot]) return Verdict::Changed;
    if (period != 0 && period == period_ && now < holdsUntil_) return Verdict::Current;
    return Verdict::Unknown;
}

void ReadLease::taken(const Revisions& counts, Clock::time_point sent) {
    std::lock_guard lock(mutex_);
    // Counts only rise: a change heard before these counts arrived must not be undone by them.
    for (std::size_t slot = 0; slot < counts_.size(); ++slot) counts_[slot] = std::max(counts_[slot], counts[slot]);
    beginPeriod(sent);
}

void ReadLease::renewed(Clock::time_point sent, Clock::time_point answered) {
    std::lock_guard lock(mutex_);
    if (period_ == 0 || answered >= holdsUntil_) return beginPeriod(sent);
    holdsUntil_ = std::max(holdsUntil_, sent + terms_.term - terms_.margin);
}

// The database counts the term from when it ran the statement, later than `sent`.
void ReadLease::beginPeriod(Clock::time_point sent) {
    period_ = ++periods_;
    // With the default terms the period ends 2750 ms after `sent` (3000 - 250).
    holdsUntil_ = sent + terms_.term - terms_.margin;
}

void ReadLease::lost() {
    std::lock_guard lock(mutex_);
    // `periods_` is kept, so the next period gets a number no earlier record carries.
    period_ = 0;
    holdsUntil_ = {};
}

void ReadLease::heard(std::size_t slot, std::int64_t revision) {
    std::lock_guard lock(mutex_);
    if (slot < counts_.size()) counts_[slot] = std::max(counts_[slot], revision);
}

ReadLease::Revisions ReadLease::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

} // namespace pupitre::service
