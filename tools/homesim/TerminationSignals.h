#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace pupitre::homesim {

// SIGTERM and SIGINT delivered as an event of the loop (through a signalfd), so that the
// simulator stops between two events, with its log complete.
class TerminationSignals {
public:
    // Must run before any thread exists, so that no thread takes the signals the usual way.
    static bool block();

    explicit TerminationSignals(std::function<void()> received);
    ~TerminationSignals();
    bool isWatching() const { return notifier_ != nullptr; }

private:
    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace pupitre::homesim
