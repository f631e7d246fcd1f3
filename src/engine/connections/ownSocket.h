#pragma once

#include "engine/connections/ownEvent.h"
#include "platform/TcpConnection.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pupitre {

// The OpenWebNet connection to a home-automation gateway. Before it writes commands it opens a
// command channel: the gateway greets with "*#*1##", the connection asks for a channel with
// "*99*0##", the gateway acknowledges with "*#*1##". Each received text is compared as a whole,
// so a greeting split over two receptions does not advance the handshake. One command waits
// while the connection opens (a later one replaces it). Failures are silent.
class ownSocket {
public:
    static constexpr const char* OWN_ACK = "*#*1##";
    static constexpr const char* OWN_NACK = "*#*0##";
    static constexpr const char* OWN_IDENT = "*99*0##";

    explicit ownSocket(std::unique_ptr<TcpConnection> tcp, std::string host = {}, std::uint16_t port = 0,
                       std::string endOfLine = {});
    ownSocket(const ownSocket&) = delete;
    ownSocket& operator=(const ownSocket&) = delete;

    // Changing these never closes an open connection; they apply at the next connection.
    std::string curHost;
    std::uint16_t curPort;
    // The end-of-line characters themselves, written after each command.
    std::string curCR;

    void startConnexion();
    void sendCommande(const std::string& text);

    // 1: waiting for the greeting, 2: channel requested, 3: channel open.
    int handshakeStep() const { return step_; }
    const std::string& pendingCommand() const { return pending_; }
    bool isConnected() const { return tcp_->isConnected(); }

    // Told of every command written.
    ownListener onCommandSent;

private:
    void received(const std::string& text);
    void writePending();

    std::unique_ptr<TcpConnection> tcp_;
    int step_ = 1;
    std::string pending_;
};

} // namespace pupitre
