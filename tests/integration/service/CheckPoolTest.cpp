// The pool of slow checks: lanes served in turn, a full queue that makes room for a lane
// holding fewer jobs, and a job that throws failing alone.
#include "CheckPool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace pupitre::service {
namespace {

using namespace std::chrono_literals;

// One worker, held by a first job until `release`; what ran and what was dropped, in order.
class HeldPool {
public:
    // The pool's last argument calls whatever it is handed on the spot, so outcomes are noted
    // without an event loop.
    explicit HeldPool(std::size_t queueLimit)
        : pool_(1, queueLimit, [this](std::function<void()> news) { news(); }) {
        pool_.submit(
            "gate",
            [this] {
                std::unique_lock lock(mutex_);
                holding_ = true;
                changed_.notify_all();
                // Waiting gives the mutex back, which lets the test thread and `note` take it
                // while the gate job blocks the worker.
                changed_.wait(lock, [this] { return released_; });
                return true;
            },
            [](bool) {}, {});
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [this] { return holding_; }); // the worker is taken, the queue empty
    }
    // A failed ASSERT leaves a test before its own `release`. This body runs before `pool_` is
    // destroyed, so the gate job is not left waiting.
    ~HeldPool() { release(); }

    // A job that returns leaves two events, "ran x" then "passed x"; one that throws leaves only
    // "failed x", and one pushed out of the queue only "dropped x".
    bool submit(const std::string& lane, const std::string& name, bool throws = false) {
        return pool_.submit(
            lane,
            [this, name, throws] {
                if (throws) throw std::runtime_error("no");
                note("ran " + name);
                return true;
            },
            [this, name](bool passed) { note((passed ? "passed " : "failed ") + name); },
            [this, name] { note("dropped " + name); });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    // The events once there are `count` of them.
    std::vector<std::string> events(std::size_t count) {
        std::unique_lock lock(mutex_);
        // After ten seconds the events so far are returned, so a missing one fails the comparison
        // instead of hanging the test.
        changed_.wait_for(lock, 10s, [&] { return events_.size() >= count; });
        return events_;
    }

private:
    void note(const std::string& event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool released_ = false;
    std::vector<std::string> events_;
    // Declared last, so it is built after and destroyed before the mutex and events its callbacks
    // use.
    CheckPool pool_;
};

TEST(ServiceCheckPool, LanesAreServedInTurn) {
    HeldPool pool(16);
    for (const char* name : {"a1", "a2", "a3"}) ASSERT_TRUE(pool.submit("10.0.0.1", name));
    ASSERT_TRUE(pool.submit("10.0.0.2", "b1"));
    pool.release();
    std::vector<std::string> ran;
    // Four jobs with two events each make eight; the gate job notes none.
    for (const std::string& event : pool.events(8))
        if (event.rfind("ran ", 0) == 0) ran.push_back(event.substr(4));
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
}

TEST(ServiceCheckPool, AFullQueueMakesRoomForALaneThatHoldsLess) {
    HeldPool pool(4);
    for (const char* name : {"a1", "a2", "a3", "a4"}) ASSERT_TRUE(pool.submit("flood", name));
    // The limit is 4 and flood holds 4. b1 pushes out a4 (3 against 1), b2 pushes out a3 (2
    // against 2), and b3 finds no lane holding more than its own.
    EXPECT_FALSE(pool.submit("flood", "a5")) << "the flood's own lane is full";
    EXPECT_TRUE(pool.submit("member", "b1")) << "room is made for another lane";
    EXPECT_TRUE(pool.submit("member", "b2"));
    EXPECT_FALSE(pool.submit("member", "b3")) << "both lanes hold as many now";
    pool.release();
    // Two drops, noted while the gate is still held and so first, plus two events for each of a1,
    // a2, b1 and b2.
    std::vector<std::string> events = pool.events(10);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 2),
              (std::vector<std::string>{"dropped a4", "dropped a3"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "passed b1"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "passed b2"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "passed a1"), 1);
}

TEST(ServiceCheckPool, AJobThatThrowsFailsAloneAndTheWorkerGoesOn) {
    HeldPool pool(4);
    ASSERT_TRUE(pool.submit("", "bad", true));
    ASSERT_TRUE(pool.submit("", "good"));
    pool.release();
    EXPECT_EQ(pool.events(3), (std::vector<std::string>{"failed bad", "ran good", "passed good"}));
}

} // namespace
} // namespace pupitre::service
