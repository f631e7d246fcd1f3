/*
 * Stands in for a socket by keeping the connection's state in a log shared with the test. Calls
 * from the code under test are recorded there, and the peer's methods change the state first and
 * then call the listener directly, so its callbacks have run by the time they return.
 */
#include "ScriptedTcp.h"

namespace pupitre::test {

void ScriptedTcp::connectTo(const std::string& host, std::uint16_t port) {
    log_->events.push_back("connect " + host + ":" + std::to_string(port));
    log_->host = host;
    log_->port = port;
    log_->state = State::Connecting;
}

bool ScriptedTcp::write(const std::string& bytes) {
    // A refused write leaves no trace in events or writes.
    if (log_->state != State::Connected || log_->failWrites) return false;
    log_->events.push_back("write " + bytes);
    log_->writes.push_back(bytes);
    return true;
}

void ScriptedTcp::close() {
    if (log_->state == State::Disconnected) return;
    log_->events.push_back("close");
    log_->state = State::Disconnected;
}

void ScriptedTcp::acceptConnection() {
    log_->state = State::Connected;
    if (listener_.connected) listener_.connected();
}

void ScriptedTcp::refuseConnection() {
    log_->state = State::Disconnected;
    if (listener_.error) listener_.error("connection refused");
}

void ScriptedTcp::receive(const std::string& bytes) {
    if (listener_.data) listener_.data(bytes);
}

void ScriptedTcp::breaks(const std::string& description) {
    // Read before the state changes: a break while still connecting reports the error alone,
    // without a close.
    const bool wasConnected = log_->state == State::Connected;
    log_->state = State::Disconnected;
    if (listener_.error) listener_.error(description);
    if (wasConnected && listener_.closed) listener_.closed();
}

void ScriptedTcp::peerCloses() {
    log_->state = State::Disconnected;
    if (listener_.closed) listener_.closed();
}

} // namespace pupitre::test
