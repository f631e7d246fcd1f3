/*
 * Takes SIGTERM and SIGINT from a signalfd that a notifier watches in the Qt event loop. block()
 * has to succeed before the constructor is of use, since a signal that is not blocked still acts
 * in its usual way.
 */
#include "TerminationSignals.h"

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace pupitre::homesim {

namespace {

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

bool TerminationSignals::block() {
    sigset_t set = terminationSet();
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

TerminationSignals::TerminationSignals(std::function<void()> received) {
    sigset_t set = terminationSet();
    descriptor_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // Without a descriptor there is no notifier: isWatching() is false and the callback never
    // runs.
    if (descriptor_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this, received = std::move(received)] {
                         signalfd_siginfo info;
                         // Reads until the non-blocking descriptor is empty, so both signals
                         // pending together give one call.
                         while (::read(descriptor_, &info, sizeof info) == ssize_t(sizeof info)) {
                         }
                         received();
                     });
}

TerminationSignals::~TerminationSignals() {
    // Goes first, so that it never watches a closed descriptor.
    notifier_.reset();
    if (descriptor_ >= 0) ::close(descriptor_);
}

} // namespace pupitre::homesim
