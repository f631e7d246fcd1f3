#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pupitre::service {

// A few worker threads for the slow part of a sign-in check (Argon2id), with a bounded
// queue: a full queue refuses at once instead of letting waits grow.
class CheckPool {
public:
    // Hands a finished check back to the thread that serves requests.
    using Deliver = std::function<void(std::function<void()>)>;

    CheckPool(std::size_t workers, std::size_t queueLimit, Deliver deliver);
    ~CheckPool();
    CheckPool(const CheckPool&) = delete;
    CheckPool& operator=(const CheckPool&) = delete;

    // Queues `work`; its result reaches `done` through the delivery. False, and nothing is
    // queued, when the queue is full or the pool stopped.
    bool submit(std::function<bool()> work, std::function<void(bool)> done);
    // Lets running checks end, drops queued ones and joins the workers.
    void stop();

    static std::size_t defaultWorkers();

private:
    struct Job {
        std::function<bool()> work;
        std::function<void(bool)> done;
    };
    void workLoop();

    std::size_t queueLimit_;
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace pupitre::service
