#pragma once

#include "PgRevisionWatch.h"

#include <chrono>
#include <cstdint>
#include <mutex>

namespace pupitre::service {

// What an instance knows of the store's changes while it holds a read lease. The lease is a
// row in the database that every change waits on: a change is answered only once every
// instance holding an unexpired lease has said it heard of it, or once that lease has run out.
// So while its lease holds, an instance may serve what it read again without asking the
// database, as long as no change of that slot was heard since: the change's writer has not
// answered yet, and no request can have followed it.
//
// What was read is judged by the period of the lease it was read in. A period ends when the
// lease is lost or lapses; what was read before is then never served from here again (the
// counters' exchange still may), since changes may have been answered without this instance.
// Times are given by the caller, so that the lease can be judged at any moment.
class ReadLease {
public:
    using Clock = std::chrono::steady_clock;
    using Revisions = PgRevisionWatch::Revisions;
    // How long the database keeps a lease, and how much sooner the holder stops counting on
    // it (for clocks that tick at slightly different rates).
    struct Terms {
        std::chrono::milliseconds term{3000};
        std::chrono::milliseconds margin{250};
    };
    enum class Verdict { Current, Changed, Unknown };

    explicit ReadLease(Terms terms);

    // The period a read started at `now` belongs to: 0 when no lease holds.
    std::uint64_t period(Clock::time_point now) const;
    // A record read in `period` at `revision` of its slot's counter.
    Verdict judge(std::uint64_t period, std::size_t slot, std::int64_t revision, Clock::time_point now) const;

    // The lease was taken by a statement sent at `sent`, with the counts the database held then.
    void taken(const Revisions& counts, Clock::time_point sent);
    // The lease was extended by a statement sent at `sent` and answered at `answered`. One that
    // came back after the lease had lapsed starts a new period.
    void renewed(Clock::time_point sent, Clock::time_point answered);
    void lost();
    // A change of `slot` to `revision` was heard.
    void heard(std::size_t slot, std::int64_t revision);
    Revisions counts() const;
    Terms terms() const { return terms_; }

private:
    void beginPeriod(Clock::time_point sent);

    Terms terms_;
    mutable std::mutex mutex_;
    std::uint64_t period_ = 0;
    std::uint64_t periods_ = 0;
    Clock::time_point holdsUntil_{};
    Revisions counts_{};
};

} // namespace pupitre::service
