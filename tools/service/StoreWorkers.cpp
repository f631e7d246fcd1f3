#include "StoreWorkers.h"

#include <algorithm>
#include <chrono>

namespace pupitre::service {

namespace {

// How long an idle worker keeps looking before it sleeps.
constexpr std::chrono::microseconds LookFor{50};

} // namespace

StoreWorkers::StoreWorkers(std::size_t workers, std::size_t queueLimit, std::size_t atWork)
    : queueLimit_(queueLimit), atWorkLimit_(atWork ? std::min(atWork, std::max<std::size_t>(workers, 1))
                                                   : std::max<std::size_t>(workers, 1)) {
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) workers_.emplace_back([this] { workLoop(); });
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

// With the lock held: more is queued than the looking worker takes, and fewer than the bound
// run without waiting.
bool StoreWorkers::wantsAnotherWorker() const {
    return looking_.load() < queue_.size() && atWork_.load() + looking_.load() < atWorkLimit_;
}

// A worker leaves its processor to wait: another may start on what is queued. Read under the
// lock, after the count dropped, so a piece queued meanwhile is seen here or wakes a sleeper
// itself.
void StoreWorkers::waitBegins() {
    atWork_.fetch_sub(1);
    bool wake;
    {
        std::lock_guard lock(mutex_);
        wake = wantsAnotherWorker();
    }
    if (wake) wake_.notify_one();
}

void StoreWorkers::waitEnds() { atWork_.fetch_add(1); }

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
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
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
