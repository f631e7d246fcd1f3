/*
 * Provides deferred calls, timers, clock readings and random numbers from Qt. Work and timers hang
 * on context_, while each timer handle holds a Backend that stops its timer when destroyed.
 */
#include "platform/qt/QtLoop.h"

#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

namespace pupitre {

// Owns one QTimer. The QTimer is deleted later rather than at once, because a handle may be
// dropped from inside the timer's own timeout callback.
class QtLoop::Backend : public TimerBackend {
public:
    explicit Backend(QTimer* timer) : timer_(timer) {}
    ~Backend() override { stop(); }

    void stop() override {
        if (!timer_) return;
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }
    bool active() const override { return timer_ && timer_->isActive(); }

private:
    // Becomes null if context_ deletes the timer first, so a handle that outlives the loop can
    // still be stopped.
    QPointer<QTimer> timer_;
};

void QtLoop::post(std::function<void()> fn) {
    if (!fn) return;
    // Queued even when called from the loop's own thread, so fn does not run inside post().
    QMetaObject::invokeMethod(&context_, std::move(fn), Qt::QueuedConnection);
}

Timer QtLoop::startTimer(int ms, bool repeating, std::function<void()> fn) {
    auto* timer = new QTimer(&context_);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    // A negative delay counts as zero.
    timer->setInterval(std::max(0, ms));
    QObject::connect(timer, &QTimer::timeout, timer, [fn = std::move(fn)] {
        if (fn) fn();
    });
    timer->start();
    return Timer(std::make_unique<Backend>(timer));
}

std::int64_t QtLoop::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

LocalTime QtLoop::localTime() const {
    // Date and time come from one reading, so they cannot fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

double QtLoop::random() { return QRandomGenerator::global()->generateDouble(); }

} // namespace pupitre
