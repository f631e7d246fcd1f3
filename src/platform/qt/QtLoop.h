#pragma once

#include "platform/Loop.h"

#include <QObject>

namespace pupitre {

// The Qt event loop as the application's single loop. Posted work and timers belong to an
// internal context object, so nothing queued runs once the loop adapter is gone.
class QtLoop : public Loop {
public:
    QtLoop() = default;
    QtLoop(const QtLoop&) = delete;
    QtLoop& operator=(const QtLoop&) = delete;

    void post(std::function<void()> fn) override;
    Timer startTimer(int ms, bool repeating, std::function<void()> fn) override;
    std::int64_t nowMs() const override;
    LocalTime localTime() const override;
    double random() override;

private:
    class Backend;
    QObject context_;
};

} // namespace pupitre
