#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace pupitre::test {

// The one wait of the tests on the Qt platform: runs the Qt event loop until the condition holds
// or the bound passes; true when it held. The condition is checked after every few milliseconds
// of event processing, never by sleeping.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    if (condition()) return true;
    QDeadlineTimer deadline(bound);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired()) loop.quit();
    });
    poll.start();
    loop.exec();
    return condition();
}

// Lets the loop run for a short while, so that anything already under way can arrive.
inline void settle(std::chrono::milliseconds span = std::chrono::milliseconds(100)) {
    QDeadlineTimer deadline(span);
    waitUntil([&] { return deadline.hasExpired(); }, span + std::chrono::milliseconds(50));
}

} // namespace pupitre::test
