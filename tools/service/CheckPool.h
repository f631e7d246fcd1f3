#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pupitre::service {

// A few worker threads for slow work (Argon2id sign-in checks, store commands), with a bounded
// queue: a full queue refuses at once instead of letting waits grow. Jobs may name a lane (the
// client address of a sign-in): the workers take the lanes in turn, and a full queue makes
// room for a lane holding fewer jobs by dropping the newest job of the fullest one, so a
// flood from one lane cannot keep the others out.
class CheckPool {
public:
    // Hands a finished check back to the thread that serves requests.
    using Deliver = std::function<void(std::function<void()>)>;

    CheckPool(std::size_t workers, std::size_t queueLimit, Deliver deliver);
    ~CheckPool();
    CheckPool(const CheckPool&) = delete;
    CheckPool& operator=(const CheckPool&) = delete;

    // Queues `work` in the common lane; its result reaches `done` through the delivery. False,
    // and nothing is queued, when the queue is full or the pool stopped. Work that throws
    // counts as false.
    bool submit(std::function<bool()> work, std::function<void(bool)> done);
    // The same in `lane`. A job dropped later to make room for another lane has `dropped` run
    // through the delivery in place of `done`.
    bool submit(const std::string& lane, std::function<bool()> work, std::function<void(bool)> done,
                std::function<void()> dropped);
    // Lets running checks end, drops queued ones and joins the workers.
    void stop();

    static std::size_t defaultWorkers();

private:
    struct Job {
        std::function<bool()> work;
        std::function<void(bool)> done;
        std::function<void()> dropped;
    };
    void workLoop();
    bool takeNext(Job& job);
    // With the lock held: drops the newest job of the fullest lane when it holds more than
    // one job over `lane`; gives the dropped job's news to deliver.
    bool makeRoomFor(const std::string& lane, std::function<void()>& news);

    std::size_t queueLimit_;
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // The lanes holding jobs, and the order the workers serve them in (each lane once).
    std::map<std::string, std::deque<Job>> lanes_;
    std::deque<std::string> turns_;
    std::size_t queued_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace pupitre::service
