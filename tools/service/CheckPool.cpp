/*
 * Runs queued jobs on worker threads and hands each result to deliver_. submit() appends the job
 * to its lane and gives the lane a place in turns_; a woken worker takes the oldest job of the
 * front lane through takeNext(), and the lane goes to the back while it still holds jobs. mutex_
 * guards lanes_, turns_, queued_ and stopping_, and queued_ must equal the number of jobs in all
 * lanes. The lock is released before work or deliver_ runs.
 */
#include "CheckPool.h"

#include <algorithm>

namespace pupitre::service {

CheckPool::CheckPool(std::size_t workers, std::size_t queueLimit, Deliver deliver)
    : queueLimit_(queueLimit), deliver_(std::move(deliver)) {
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) workers_.emplace_back([this] { workLoop(); });
}

CheckPool::~CheckPool() { stop(); }

// Sixteen hardware threads give 4; four give 1, raised to 2; an unknown count, reported as 0, also
// gives 2.
std::size_t CheckPool::defaultWorkers() {
    // Each Argon2id check holds 64 MiB while it runs: a few at once are enough.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 4, 2, 4);
}

bool CheckPool::submit(std::function<bool()> work, std::function<void(bool)> done) {
    return submit(std::string(), std::move(work), std::move(done), {});
}

bool CheckPool::makeRoomFor(const std::string& lane, std::function<void()>& news) {
    auto fullest = std::max_element(lanes_.begin(), lanes_.end(),
                                    [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
    auto mine = lanes_.find(lane);
    std::size_t held = mine == lanes_.end() ? 0 : mine->second.size();
    // Against a lane holding 3, a fullest lane of 5 loses one and both end at 4; a fullest lane of
    // 4 is left alone, as the two would merely swap sizes. The fullest lane thus holds at least
    // two jobs here and is never emptied, so its place in turns_ stays valid.
    if (fullest == lanes_.end() || fullest->second.size() <= held + 1) return false;
    Job dropped = std::move(fullest->second.back());
    fullest->second.pop_back();
    --queued_;
    news = dropped.dropped ? std::move(dropped.dropped)
                           : std::function<void()>([done = std::move(dropped.done)] { done(false); });
    return true;
}

bool CheckPool::submit(const std::string& lane, std::function<bool()> work, std::function<void(bool)> done,
                       std::function<void()> dropped) {
    std::function<void()> news;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        if (queued_ >= queueLimit_ && !makeRoomFor(lane, news)) return false;
        std::deque<Job>& jobs = lanes_[lane];
        // A lane listed twice would get two turns in each round.
        if (jobs.empty() && std::find(turns_.begin(), turns_.end(), lane) == turns_.end()) turns_.push_back(lane);
        jobs.push_back({std::move(work), std::move(done), std::move(dropped)});
        ++queued_;
    }
    wake_.notify_one();
    // Delivered after the lock is released, so a delivery that calls submit() again does not
    // deadlock.
    if (news) deliver_(std::move(news));
    return true;
}

void CheckPool::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && workers_.empty()) return;
        stopping_ = true;
        // Jobs dropped here run neither `done` nor `dropped`.
        lanes_.clear();
        turns_.clear();
        queued_ = 0;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

// With three jobs in lane A and one in B, A first, the order is A1, B1, A2, A3.
bool CheckPool::takeNext(Job& job) {
    while (!turns_.empty()) {
        std::string lane = std::move(turns_.front());
        turns_.pop_front();
        auto jobs = lanes_.find(lane);
        if (jobs == lanes_.end() || jobs->second.empty()) {
            if (jobs != lanes_.end()) lanes_.erase(jobs);
            continue; // its jobs were dropped
        }
        job = std::move(jobs->second.front());
        jobs->second.pop_front();
        --queued_;
        if (jobs->second.empty()) lanes_.erase(jobs);
        else turns_.push_back(std::move(lane));
        return true;
    }
    return false;
}

void CheckPool::workLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || queued_ > 0; });
            if (stopping_) return;
            if (!takeNext(job)) continue;
        }
        // No failure of one job ends the worker: it counts as a job that did not pass.
        bool result = false;
        try {
            result = job.work();
        } catch (...) {
            result = false;
        }
        // Called on the worker's own thread, so deliver_ must accept calls from several threads at
        // once.
        deliver_([done = std::move(job.done), result] { done(result); });
    }
}

} // namespace pupitre::service
