/*
 * Listens on the configured port and gives each client its own RawSession, so half-received frames
 * of two clients never mix.
 */
#include "RawTcpAdapter.h"

#include "RawSession.h"

namespace pupitre::homesim {

bool RawTcpAdapter::start(std::string& error) {
    listener_ = std::make_unique<StreamPort>(
        name(), log_, settings_.faults,
        [](StreamConnection& connection) { return std::make_unique<RawSession>(connection); });
    if (!listener_->listen(settings_.host, settings_.port, error)) return false;
    port_ = listener_->port();
    return true;
}

std::optional<int> RawTcpAdapter::dropConnections() {
    // Before start() there is no listener, and the count is 0.
    return listener_ ? listener_->dropConnections() : 0;
}

} // namespace pupitre::homesim
