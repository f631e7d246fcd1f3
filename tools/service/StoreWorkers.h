#pragma once

#include "PeerWait.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pupitre::service {

// The threads that do the store's work of every request, with a bounded queue: a full queue
// refuses at once (the request is answered 503) instead of letting waits grow. Most pieces of
// work are short (a file's tag, an answer formed already): one worker that runs out of work
// looks again for a short while before it sleeps, and a new piece wakes a sleeper only when no
// worker is looking, so a busy service hands work over without a system call each time. The
// looking worker watches a count, not the lock, so it never holds up the threads that queue.
// A new piece wakes a sleeper only while fewer than `atWork` workers run a piece without
// waiting on a peer (see PeerWait): more would only take turns on the processors, each turn a
// hand-over. The others stand in for the ones that wait, so a request waiting on the database
// holds up no other.
class StoreWorkers : private PeerWait::Listener {
public:
    // `atWork` 0: as many as there are workers.
    StoreWorkers(std::size_t workers, std::size_t queueLimit, std::size_t atWork = 0);
    ~StoreWorkers();
    StoreWorkers(const StoreWorkers&) = delete;
    StoreWorkers& operator=(const StoreWorkers&) = delete;

    // Queues `work`; `done` then runs on the same worker (it hands the result on to where it is
    // awaited). False, and nothing is queued, when the queue is full or the workers stopped.
    bool submit(std::function<void()> work, std::function<void()> done);
    // Lets running work end, drops what is queued and joins the workers.
    void stop();

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };
    void workLoop();
    bool take(Job& job);
    // Counts a wake when it wants one.
    bool wantsAnotherWorker();
    void waitBegins() override;
    void waitEnds() override;

    std::size_t queueLimit_;
    std::size_t workerCount_;
    std::size_t atWorkLimit_;
    // Workers running a piece and not waiting on a peer.
    std::atomic<std::size_t> atWork_{0};
    std::atomic<std::size_t> peerWaiting_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    // The queue's length, for the looking worker to watch without the lock.
    std::atomic<std::size_t> queued_{0};
    std::atomic<std::size_t> looking_{0}; // the worker between two pieces that is not asleep (0 or 1)
    // Under the lock: workers asleep, and wakes sent to them that they have not woken up from.
    std::size_t asleep_ = 0;
    std::size_t woken_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace pupitre::service
