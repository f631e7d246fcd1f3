#include "CheckPool.h"

#include <algorithm>

namespace pupitre::service {

CheckPool::CheckPool(std::size_t workers, std::size_t queueLimit, Deliver deliver)
    : queueLimit_(queueLimit), deliver_(std::move(deliver)) {
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) workers_.emplace_back([this] { workLoop(); });
}

CheckPool::~CheckPool() { stop(); }

std::size_t CheckPool::defaultWorkers() {
    // Each Argon2id check holds 64 MiB while it runs: a few at once are enough.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 4, 2, 4);
}

bool CheckPool::submit(std::function<bool()> work, std::function<void(bool)> done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() >= queueLimit_) return false;
        queue_.push_back({std::move(work), std::move(done)});
    }
    wake_.notify_one();
    return true;
}

void CheckPool::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && workers_.empty()) return;
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void CheckPool::workLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // No failure of one job ends the worker: it counts as a job that did not pass.
        bool result = false;
        try {
            result = job.work();
        } catch (...) {
            result = false;
        }
        deliver_([done = std::move(job.done), result] { done(result); });
    }
}

} // namespace pupitre::service
