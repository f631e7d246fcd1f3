#include "StoreWorkers.h"

#include <algorithm>
#include <chrono>

namespace pupitre::service {

namespace {

// How long an idle worker keeps looking before it sleeps.
constexpr std::chrono::microseconds LookFor{50};

} // namespace

StoreWorkers::StoreWorkers(std::size_t workers, std::size_t queueLimit, std::size_t atWork)
    : queueLimit_(queueLimit), workerCount_(std::max<std::size_t>(workers, 1)),
      atWorkLimit_(atWork ? std::min(atWork, workerCount_) : workerCount_) {
    for (std::size_t i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { workLoop(); });
}

StoreWorkers::~StoreWorkers() { stop(); }

bool StoreWorkers::submit(std::function<void()> work, std::function<void()> done) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() >= queueLimit_) return false;
        queue_.push_back({std::move(work), std::move(done)});
        queued_.store(queue_.size());
        wake = wantsAnotherWorker();
    }
    if (wake) wake_.notify_one();
    return true;
}

// With the lock held: more is queued than the awake workers free for it take, fewer than the
// bound are awake without waiting, and a sleeper is left that no wake is on its way to. A worker
// woken but not yet up counts as awake, so a burst of pieces wakes no more workers than it
// needs: a wake that finds nothing left to do costs two switches of the processor for nothing.
// Counted on the fly, the sums may be off for a moment, always toward fewer wakes; a worker
// that goes to wait looks again under the lock (waitBegins), so nothing queued is left.
bool StoreWorkers::wantsAnotherWorker() {
    if (asleep_ <= woken_) return false;
    std::ptrdiff_t awake = std::ptrdiff_t(workerCount_ - asleep_ + woken_);
    std::ptrdiff_t waiting = std::ptrdiff_t(peerWaiting_.load());
    std::ptrdiff_t free = awake - waiting - std::ptrdiff_t(atWork_.load());
    if (std::ptrdiff_t(queue_.size()) <= free || awake - waiting >= std::ptrdiff_t(atWorkLimit_)) return false;
    ++woken_;
    return true;
}

// A worker leaves its processor to wait: another may start on what is queued. Read under the
// lock, after the count dropped, so a piece queued meanwhile is seen here or wakes a sleeper
// itself.
void StoreWorkers::waitBegins() {
    atWork_.fetch_sub(1);
    peerWaiting_.fetch_add(1);
    bool wake;
    {
        std::lock_guard lock(mutex_);
        wake = wantsAnotherWorker();
    }
    if (wake) wake_.notify_one();
}

void StoreWorkers::waitEnds() {
    peerWaiting_.fetch_sub(1);
    atWork_.fetch_add(1);
}

void StoreWorkers::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && workers_.empty()) return;
        stopping_ = true;
        queue_.clear();
        queued_.store(0);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
    workers_.clear();
}

// The next piece: looked for a short while, then waited for asleep; false once stopping.
// A piece queued while the looking worker stops looking is not missed: it stops (the count
// drops) before it takes the lock and sees the queue, and the queuing thread reads the count
// under that lock.
bool StoreWorkers::take(Job& job) {
    // One idle worker at a time looks; the others sleep at once and leave the processors free.
    std::size_t none = 0;
    if (queued_.load() == 0 && looking_.compare_exchange_strong(none, 1)) {
        auto until = std::chrono::steady_clock::now() + LookFor;
        while (queued_.load() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        looking_.store(0);
    }
    std::unique_lock lock(mutex_);
    while (!stopping_ && queue_.empty()) {
        ++asleep_;
        wake_.wait(lock);
        --asleep_;
        if (woken_) --woken_;
    }
    if (stopping_) return false;
    job = std::move(queue_.front());
    queue_.pop_front();
    queued_.store(queue_.size());
    atWork_.fetch_add(1);
    return true;
}

void StoreWorkers::workLoop() {
    PeerWait::listen(this);
    Job job;
    while (take(job)) {
        job.work();
        job.done();
        job = {};
        atWork_.fetch_sub(1);
    }
    PeerWait::listen(nullptr);
}

} // namespace pupitre::service
