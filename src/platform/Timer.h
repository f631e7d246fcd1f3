#pragma once

#include <memory>

namespace pupitre {

// What a loop hands back for one running timer; the loop's own implementation.
class TimerBackend {
public:
    virtual ~TimerBackend() = default;
    virtual void stop() = 0;
    virtual bool active() const = 0;
};

// A running timer. Move-only; destroying the handle stops the timer, so a callback never
// runs on an owner that no longer exists.
class Timer {
public:
    Timer() = default;
    explicit Timer(std::unique_ptr<TimerBackend> backend) : backend_(std::move(backend)) {}
    Timer(Timer&&) noexcept = default;
    Timer& operator=(Timer&& other) noexcept {
        if (this != &other) {
            stop();
            backend_ = std::move(other.backend_);
        }
        return *this;
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { stop(); }

    void stop() {
        if (backend_) backend_->stop();
        backend_.reset();
    }
    bool active() const { return backend_ && backend_->active(); }

private:
    std::unique_ptr<TimerBackend> backend_;
};

} // namespace pupitre
