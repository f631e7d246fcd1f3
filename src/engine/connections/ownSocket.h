#pragma once

#include "engine/EngineFailure.h"
#include "engine/connections/ownEvent.h"
#include "platform/Alive.h"
#include "platform/Loop.h"
#include "platform/TcpConnection.h"
#include "platform/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pupitre {

// The OpenWebNet connection to a home-automation gateway. Before it writes commands it opens a
// command channel: the gateway greets with "*#*1##", the connection asks for a channel with
// "*99*0##", the gateway acknowledges with "*#*1##". A gateway that wants the OPEN password
// answers the request with a nonce instead; the connection answers with the code of that nonce
// (the password is read from its source only then) and the gateway acknowledges or refuses.
// Each received text is compared as a whole, so a greeting split over two receptions does not
// advance the handshake. One command waits while the connection opens (a later one replaces
// it). The handshake has a deadline: a gateway that does not open the channel in time is let go.
// A refused connection, an error or a close by the gateway ends the waiting command at once.
class ownSocket {
public:
    static constexpr const char* OWN_ACK = "*#*1##";
    static constexpr const char* OWN_NACK = "*#*0##";
    static constexpr const char* OWN_IDENT = "*99*0##";
    // The HMAC authentication requests ("*98*1##" SHA-1, "*98*2##" SHA-256) start with this.
    static constexpr const char* OWN_HMAC_PREFIX = "*98*";

    // What became of a command: written on the open channel, or not, with the reason; a reason
    // names the gateway's answer, never the password.
    struct Delivery {
        bool written = false;
        std::string failure;
        FailureKind kind = FailureKind::Unreachable;
    };
    using DeliveryListener = std::function<void(const Delivery&)>;
    // Reads the gateway's password when a gateway asks for one: nothing when none is set.
    using PasswordSource = std::function<void(std::function<void(std::optional<std::string>)> reply)>;

    explicit ownSocket(std::unique_ptr<TcpConnection> tcp, Loop& loop, std::string host = {}, std::uint16_t port = 0,
                       std::string endOfLine = {});
    ownSocket(const ownSocket&) = delete;
    ownSocket& operator=(const ownSocket&) = delete;

    // Changing these never closes an open connection; they apply at the next connection.
    std::string curHost;
    std::uint16_t curPort;
    // The end-of-line characters themselves, written after each command.
    std::string curCR;
    PasswordSource passwordSource;
    // How long the channel may take to open, from the start of the connection.
    int handshakeDeadlineMs = 2000;

    void startConnexion();
    // Writes the command on the open channel, otherwise keeps it waiting (connecting when
    // needed). The listener hears once what became of this command; a command that a later
    // one replaces is not written.
    void sendCommande(const std::string& text, DeliveryListener delivered = {});

    // 1: waiting for the greeting, 2: channel requested, 3: channel open.
    int handshakeStep() const { return step_; }
    const std::string& pendingCommand() const { return pending_; }
    bool isConnected() const { return tcp_->isConnected(); }

    // Told of every command written.
    ownListener onCommandSent;

private:
    enum class Password { NotAsked, Reading, Answered };

    void received(const std::string& text);
    void channelAnswer(const std::string& text);
    void answerNonce(const std::string& nonce);
    void openChannel();
    void writePending();
    void connectionLost(const std::string& why);
    // Tells the waiting command's listener that it was not written; the command itself stays.
    void report(const std::string& failure, FailureKind kind = FailureKind::Unreachable);
    // Gives up on this connection: the waiting command is dropped and the connection closed,
    // so that the next command starts afresh.
    void abandon(const std::string& failure, FailureKind kind = FailureKind::GatewayRefused);

    std::unique_ptr<TcpConnection> tcp_;
    Loop& loop_;
    int step_ = 1;
    Password password_ = Password::NotAsked;
    std::uint64_t connection_ = 0; // counts connections, so a late password read finds its own
    std::string pending_;
    DeliveryListener delivered_;
    Timer deadline_;
    Alive alive_;
};

} // namespace pupitre
