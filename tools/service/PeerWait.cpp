/*
 * Brackets a thread's wait with calls to that thread's own listener, kept from construction so
 * that both calls reach the same one.
 */
#include "PeerWait.h"

namespace pupitre::service {

namespace {

thread_local PeerWait::Listener* threadListener = nullptr;

} // namespace

void PeerWait::listen(Listener* listener) { threadListener = listener; }

PeerWait::PeerWait() : listener_(threadListener) {
    if (listener_) listener_->waitBegins();
}

PeerWait::~PeerWait() {
    if (listener_) listener_->waitEnds();
}

} // namespace pupitre::service
