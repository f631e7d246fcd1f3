// The change counters read for many requests at once: an exchange serves every request that
// arrived before it left, a request arriving while one is under way waits for it only when it
// left after the request arrived, and a failure hands the request back to its own read.
#include "PgRevisionWatch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace pupitre::service {
namespace {

using namespace std::chrono_literals;
using Clock = PgRevisionWatch::Clock;

// Exchanges held until released; the n-th answers counts of n everywhere.
class HeldReads {
public:
    std::optional<PgRevisionWatch::Revisions> read() {
        std::unique_lock lock(mutex_);
        std::int64_t call = ++calls_;
        changed_.notify_all();
        changed_.wait_for(lock, 10s, [this] { return released_; });
        if (failing_) return std::nullopt;
        PgRevisionWatch::Revisions counts;
        counts.fill(call);
        return counts;
    }
    bool waitForCalls(std::int64_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return calls_ >= count; });
    }
    void release(bool failing = false) {
        std::lock_guard lock(mutex_);
        released_ = true;
        failing_ = failing;
        changed_.notify_all();
    }
    void hold() {
        std::lock_guard lock(mutex_);
        released_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t calls_ = 0;
    bool released_ = true;
    bool failing_ = false;
};

std::int64_t countOf(const std::optional<PgRevisionWatch::Revisions>& counts) { return counts ? (*counts)[0] : -1; }

TEST(ServiceRevisionWatch, AnExchangeServesEveryRequestThatArrivedBeforeItLeft) {
    HeldReads reads;
    PgRevisionWatch watch([&] { return reads.read(); }, 10s);
    Clock::time_point first = Clock::now();
    EXPECT_EQ(countOf(watch.after(first)), 1);
    EXPECT_EQ(countOf(watch.after(first)), 1) << "arrived before the exchange left";
    EXPECT_EQ(watch.exchanges(), 1u);
    EXPECT_EQ(countOf(watch.after(Clock::now())), 2) << "arrived after it: a change may have come between";
    EXPECT_EQ(watch.exchanges(), 2u);
}

TEST(ServiceRevisionWatch, ARequestWaitsForAnExchangeUnderWayOnlyWhenItLeftAfterTheRequestArrived) {
    HeldReads reads;
    PgRevisionWatch watch([&] { return reads.read(); }, 10s);
    reads.hold();
    Clock::time_point early = Clock::now();
    auto leader = std::async(std::launch::async, [&] { return watch.after(Clock::now()); });
    ASSERT_TRUE(reads.waitForCalls(1));
    // Arrived before that exchange left: it waits for it. Arrived after: it sends its own.
    auto follower = std::async(std::launch::async, [&] { return watch.after(early); });
    auto late = std::async(std::launch::async, [&] { return watch.after(Clock::now()); });
    ASSERT_TRUE(reads.waitForCalls(2));
    reads.release();
    EXPECT_EQ(countOf(leader.get()), 1);
    EXPECT_GE(countOf(follower.get()), 1) << "either exchange left after it arrived";
    EXPECT_EQ(countOf(late.get()), 2);
    EXPECT_EQ(watch.exchanges(), 2u);
}

TEST(ServiceRevisionWatch, AFailedExchangeTellsNothingAndTheNextRequestTriesAgain) {
    HeldReads reads;
    PgRevisionWatch watch([&] { return reads.read(); }, 10s);
    reads.release(true);
    EXPECT_FALSE(watch.after(Clock::now()));
    reads.release(false);
    EXPECT_EQ(countOf(watch.after(Clock::now())), 2);
    PgRevisionWatch throwing([]() -> std::optional<PgRevisionWatch::Revisions> { throw std::runtime_error("gone"); }, 10s);
    EXPECT_FALSE(throwing.after(Clock::now()));
}

TEST(ServiceRevisionWatch, OnlyAWholeListOfCountsIsTaken) {
    std::string whole;
    for (std::size_t slot = 0; slot < PgRevisionWatch::Slots; ++slot) whole += (slot ? "," : "") + std::to_string(slot * 3);
    std::optional<PgRevisionWatch::Revisions> counts = PgRevisionWatch::parse(whole);
    ASSERT_TRUE(counts);
    EXPECT_EQ((*counts)[0], 0);
    EXPECT_EQ((*counts)[63], 189);
    const std::string refused[] = {"", "1,2,3", whole + ",7", whole + "x", "x" + whole, whole.substr(0, whole.size() - 4)};
    for (const std::string& text : refused) EXPECT_FALSE(PgRevisionWatch::parse(text)) << text;
}

} // namespace
} // namespace pupitre::service
