#pragma once

#include "platform/TcpConnection.h"

#include <memory>
#include <string>
#include <vector>

namespace pupitre::test {

// A TCP connection driven by the test: it records what the code asked (connect, write,
// close) and the test plays the peer's side (accept, send data, close).
class ScriptedTcp : public TcpConnection {
public:
    struct Log {
        std::vector<std::string> events; // "connect host:port", "write <bytes>", "close"
        std::vector<std::string> writes;
        std::string host;
        std::uint16_t port = 0;
        State state = State::Disconnected;
        bool failWrites = false;
    };

    explicit ScriptedTcp(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    void connectTo(const std::string& host, std::uint16_t port) override;
    bool write(const std::string& bytes) override;
    void close() override;
    State state() const override { return log_->state; }

    // The peer's side.
    void acceptConnection();
    void refuseConnection();
    void receive(const std::string& bytes);
    void peerCloses();
    // The connection breaks (a reset, a network error): the error, then the close, as a real
    // socket tells them.
    void breaks(const std::string& description);

    const std::shared_ptr<Log>& log() const { return log_; }

private:
    std::shared_ptr<Log> log_;
};

} // namespace pupitre::test
