#include "StoreWorkers.h"

#include <algorithm>
#include <chrono>

namespace pupitre::service {

namespace {

// How long an idle worker keeps looking before it sleeps.
constexpr std::chrono::microseconds LookFor{50};

} // namespace

StoreWorkers::StoreWorkers(std::size_t workers, std::size_t queueLimit, Deliver deliver)
    : queueLimit_(queueLimit), deliver_(std::move(deliver)) {
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) workers_.emplace_back([this] { workLoop(); });
}

StoreWorkers::~StoreWorkers() { stop(); }

bool StoreWorkers::submit(std::function<void()> work, std::function<void()> done) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() >= queueLimit_) return false;
        queue_.push_back({std::move(work), std::move(done)});
        wake = looking_ < queue_.size();
    }
    if (wake) wake_.notify_one();
    return true;
}

void StoreWorkers::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && workers_.empty()) return;
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        if (worker.joinable()) worker.join();
    workers_.clear();
}

// The next piece: looked for a short while, then waited for asleep; false once stopping.
bool StoreWorkers::take(Job& job) {
    std::unique_lock lock(mutex_);
    // One idle worker at a time looks; the others sleep at once and leave the processors free.
    if (looking_ == 0 && queue_.empty()) {
        ++looking_;
        auto until = std::chrono::steady_clock::now() + LookFor;
        while (!stopping_ && queue_.empty() && std::chrono::steady_clock::now() < until) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        }
        --looking_;
    }
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return false;
    job = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void StoreWorkers::workLoop() {
    Job job;
    while (take(job)) {
        job.work();
        deliver_(std::move(job.done));
        job = {};
    }
}

} // namespace pupitre::service
