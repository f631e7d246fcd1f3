// The store's workers: a worker that waits on a peer lets another take up what is queued,
// though no more are meant to run at once than the processors serve.
#include "PeerWait.h"
#include "StoreWorkers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace pupitre::service {
namespace {

using namespace std::chrono_literals;

TEST(ServiceStoreWorkers, AWorkerWaitingOnAPeerLetsAnotherTakeUpWhatIsQueued) {
    StoreWorkers workers(2, 8, 1);
    std::mutex mutex;
    std::condition_variable changed;
    bool secondRan = false, firstSawIt = false, firstDone = false;
    ASSERT_TRUE(workers.submit(
        [&] {
            PeerWait waiting; // as a statement waiting on the database does
            workers.submit(
                [&] {
                    std::lock_guard lock(mutex);
                    secondRan = true;
                    changed.notify_all();
                },
                [] {});
            std::unique_lock lock(mutex);
            firstSawIt = changed.wait_for(lock, 10s, [&] { return secondRan; });
        },
        [&] {
            std::lock_guard lock(mutex);
            firstDone = true;
            changed.notify_all();
        }));
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return firstDone; }));
    EXPECT_TRUE(firstSawIt) << "the second piece waited for the first to end";
}

} // namespace
} // namespace pupitre::service
