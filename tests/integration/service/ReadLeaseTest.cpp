// What an instance holding a read lease may serve without asking the database: what it read
// within the lease's period, until a change of its slot is heard; nothing read outside that
// period, nor once the lease lapsed or was lost. Times are given, never waited for.
#include "PgLeaseKeeper.h"
#include "ReadLease.h"

#include <gtest/gtest.h>

namespace pupitre::service {
namespace {

using namespace std::chrono_literals;
using Clock = ReadLease::Clock;
using Verdict = ReadLease::Verdict;

// Every instant below is an offset from this one, so no result depends on how fast the test runs.
const Clock::time_point start = Clock::time_point{} + 1h;

// Equal counts in every slot let a test change one slot and use another as the control.
ReadLease::Revisions countsOf(std::int64_t count) {
    ReadLease::Revisions counts;
    counts.fill(count);
    return counts;
}

TEST(ServiceReadLease, WhatWasReadWhileTheLeaseHoldsIsCurrentUntilAChangeOfItsSlotIsHeard) {
    ReadLease lease({3000ms, 250ms});
    lease.taken(countsOf(5), start);
    std::uint64_t period = lease.period(start + 1ms);
    ASSERT_NE(period, 0u);
    EXPECT_EQ(lease.judge(period, 3, 5, start + 2ms), Verdict::Current);
    // The lease knows count 5 for slot 3; a document carrying 6 is ahead of it, not stale.
    EXPECT_EQ(lease.judge(period, 3, 6, start + 2ms), Verdict::Current) << "read after a change not heard yet";

    lease.heard(3, 6);
    // The known count is now 6, so what was read at 5 is outdated though the lease still holds.
    EXPECT_EQ(lease.judge(period, 3, 5, start + 3ms), Verdict::Changed);
    EXPECT_EQ(lease.judge(period, 3, 6, start + 3ms), Verdict::Current);
    EXPECT_EQ(lease.judge(period, 4, 5, start + 3ms), Verdict::Current) << "another slot's change";
    lease.heard(3, 4); // a word that comes late lowers nothing
    EXPECT_EQ(lease.judge(period, 3, 6, start + 3ms), Verdict::Current);
    EXPECT_EQ(lease.counts()[3], 6);
}

TEST(ServiceReadLease, NothingReadOutsideTheLeasesPeriodIsCurrent) {
    ReadLease lease({3000ms, 250ms});
    EXPECT_EQ(lease.period(start), 0u) << "no lease yet";
    EXPECT_EQ(lease.judge(0, 3, 5, start), Verdict::Unknown);

    lease.taken(countsOf(5), start);
    std::uint64_t first = lease.period(start + 1ms);
    // Period 0 means read without a lease, and a lease taken later does not make such a read
    // current.
    EXPECT_EQ(lease.judge(0, 3, 5, start + 1ms), Verdict::Unknown) << "read before the lease was taken";

    lease.lost();
    EXPECT_EQ(lease.period(start + 2ms), 0u);
    EXPECT_EQ(lease.judge(first, 3, 5, start + 2ms), Verdict::Unknown) << "read under a lease since lost";
    lease.heard(3, 9);
    // Count 5 is below the 9 just heard, which proves the change; the missing lease matters only
    // when the counts prove nothing.
    EXPECT_EQ(lease.judge(first, 3, 5, start + 2ms), Verdict::Changed) << "a change heard is known without a lease";

    lease.taken(countsOf(9), start + 1s);
    std::uint64_t second = lease.period(start + 1s + 1ms);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    // Slot 4 matches at 9, so only the old period number tells this read apart: changes may have
    // gone unheard between the two leases.
    EXPECT_EQ(lease.judge(first, 4, 9, start + 1s + 1ms), Verdict::Unknown) << "the lost lease's reads stay unknown";
    EXPECT_EQ(lease.judge(second, 4, 9, start + 1s + 1ms), Verdict::Current);
}

// The database counts the term from when it ran the statement, later than when it was sent.
TEST(ServiceReadLease, TheLeaseEndsItsMarginBeforeTheTermCountedFromWhenItWasAskedFor) {
    ReadLease lease({3000ms, 250ms});
    lease.taken(countsOf(1), start);
    std::uint64_t period = lease.period(start);
    // The term of 3000 ms less the margin of 250 ms gives 2750 ms, and that instant itself is
    // already outside the lease.
    EXPECT_EQ(lease.judge(period, 0, 1, start + 2749ms), Verdict::Current);
    EXPECT_EQ(lease.judge(period, 0, 1, start + 2750ms), Verdict::Unknown);
    EXPECT_EQ(lease.period(start + 2750ms), 0u);

    // Both times are offsets from start.
    struct Renewal {
        const char* what;
        Clock::duration sent, answered;
        bool samePeriod;
    };
    // The rows share one lease, so their order matters. Sent at 1000, the first moves the end to
    // 3750. The second leaves at 3000, before that end, but its answer at 3800 comes after it, so
    // a new period begins and runs to 5750. The third leaves at 7000, when no period is left.
    const Renewal renewals[] = {
        {"answered in time: the period goes on", 1000ms, 1010ms, true},
        {"sent in time, answered after the lapse: a new period", 3000ms, 3800ms, false},
        {"sent after the lapse: a new period", 7000ms, 7005ms, false},
    };
    for (const Renewal& renewal : renewals) {
        std::uint64_t before = lease.period(start + renewal.sent);
        lease.renewed(start + renewal.sent, start + renewal.answered);
        std::uint64_t after = lease.period(start + renewal.answered);
        EXPECT_NE(after, 0u) << renewal.what;
        EXPECT_EQ(after == before, renewal.samePeriod) << renewal.what;
        // The new end is counted from the sending, not the answer: for the second row it is 3000 +
        // 2750 = 5750, not 3800 + 2750.
        EXPECT_EQ(lease.judge(after, 0, 1, start + renewal.sent + 2749ms), Verdict::Current) << renewal.what;
        EXPECT_EQ(lease.judge(after, 0, 1, start + renewal.sent + 2750ms), Verdict::Unknown) << renewal.what;
    }
}

TEST(ServiceReadLease, OnlyAWholeChangeNoticeIsTaken) {
    struct Case {
        const char* payload;
        std::optional<std::pair<std::size_t, std::int64_t>> change;
    };
    // A notice is a slot, one space and a count, with nothing after. Slots run from 0 to 63, so 63
    // is the last one taken and 64 the first refused.
    const Case cases[] = {
        {"3 17", std::make_pair(std::size_t(3), std::int64_t(17))},
        {"63 1", std::make_pair(std::size_t(63), std::int64_t(1))},
        {"64 1", std::nullopt},
        {"3", std::nullopt},
        {"3 ", std::nullopt},
        {"3 x", std::nullopt},
        {"3 17 ", std::nullopt},
        {"-1 2", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PgLeaseKeeper::parseChange(c.payload), c.change) << '"' << c.payload << '"';
}

} // namespace
} // namespace pupitre::service
