#include "engine/connections/ownSocket.h"

#include "engine/connections/OpenPassword.h"

namespace pupitre {

ownSocket::ownSocket(std::unique_ptr<TcpConnection> tcp, Loop& loop, std::string host, std::uint16_t port,
                     std::string endOfLine)
    : curHost(std::move(host)), curPort(port), curCR(std::move(endOfLine)), tcp_(std::move(tcp)), loop_(loop) {
    TcpConnection::Listener listener;
    // The gateway speaks first; nothing is written on connecting.
    listener.connected = [] {};
    listener.data = [this](const std::string& bytes) { received(bytes); };
    // Closes and errors end the waiting command at once: the next command connects afresh.
    listener.closed = [this] { connectionLost("the gateway closed the connection"); };
    listener.error = [this](const std::string& description) { connectionLost("connection failed: " + description); };
    tcp_->setListener(std::move(listener));
}

void ownSocket::startConnexion() {
    step_ = 1;
    password_ = Password::NotAsked;
    if (curHost.empty() || curPort == 0) return;
    if (tcp_->state() != TcpConnection::State::Disconnected) return;
    ++connection_;
    tcp_->connectTo(curHost, curPort);
    int deadlineMs = handshakeDeadlineMs;
    deadline_ = loop_.singleShot(deadlineMs, [this, deadlineMs] {
        abandon("no command channel after " + std::to_string(deadlineMs) + " ms", FailureKind::NoAnswer);
    });
}

void ownSocket::sendCommande(const std::string& text, DeliveryListener delivered) {
    // A command that waited and is replaced never goes out.
    if (delivered_) report("replaced by a later command", FailureKind::Replaced);
    pending_ = text;
    delivered_ = std::move(delivered);
    if (!tcp_->isConnected()) {
        // An attempt under way is kept; its handshake starts from the greeting.
        if (tcp_->state() == TcpConnection::State::Disconnected) startConnexion();
        // Without an address nothing is attempted; the command stays, but its step need not wait.
        if (tcp_->state() == TcpConnection::State::Disconnected) report("no gateway address");
        return;
    }
    if (step_ == 3) writePending();
    // Otherwise the handshake is under way: the command waits for the channel.
}

void ownSocket::writePending() {
    std::string text = std::move(pending_);
    pending_.clear();
    DeliveryListener delivered = std::move(delivered_);
    delivered_ = nullptr;
    if (!tcp_->write(text + curCR)) {
        if (delivered) delivered(Delivery{false, "write failed"});
        return;
    }
    announce(onCommandSent, std::move(text));
    if (delivered) delivered(Delivery{true, {}});
}

void ownSocket::received(const std::string& text) {
    if (step_ == 1) {
        if (text != OWN_ACK) return;
        step_ = 2;
        tcp_->write(OWN_IDENT);
    } else if (step_ == 2) {
        channelAnswer(text);
    } else if (!pending_.empty()) {
        writePending();
    }
}

void ownSocket::channelAnswer(const std::string& text) {
    if (text == OWN_ACK) {
        openChannel();
    } else if (text.rfind(OWN_HMAC_PREFIX, 0) == 0) {
        abandon("the gateway asks for HMAC authentication (" + text + "), which is not supported");
    } else if (text == OWN_NACK && password_ == Password::Answered) {
        abandon("the gateway refused the password");
    } else if (text == OWN_NACK) {
        // The connection keeps waiting in its step; the command's fate is known all the same.
        report("the gateway refused the command channel", FailureKind::GatewayRefused);
    } else if (std::optional<std::string> nonce = OpenPassword::nonceOf(text); nonce && password_ == Password::NotAsked) {
        answerNonce(*nonce);
    }
}

void ownSocket::answerNonce(const std::string& nonce) {
    if (!passwordSource) {
        abandon("the gateway asks for a password and none is set");
        return;
    }
    password_ = Password::Reading;
    std::uint64_t connection = connection_;
    passwordSource(alive_.wrap([this, connection, nonce](std::optional<std::string> password) {
        // The connection may have been let go while the password was read.
        if (connection != connection_ || step_ != 2 || password_ != Password::Reading) return;
        if (!password || password->empty()) {
            abandon("the gateway asks for a password and none is set");
            return;
        }
        std::optional<std::string> code = OpenPassword::answer(*password, nonce);
        if (!code) {
            abandon("the gateway password is not a number of the OPEN form");
            return;
        }
        password_ = Password::Answered;
        tcp_->write(OpenPassword::answerFrame(*code));
    }));
}

void ownSocket::openChannel() {
    step_ = 3;
    deadline_.stop();
    if (!pending_.empty()) writePending();
}

void ownSocket::connectionLost(const std::string& why) {
    deadline_.stop();
    ++connection_;
    step_ = 1;
    password_ = Password::NotAsked;
    // Nothing will take the command out on this connection: it does not wait any more.
    pending_.clear();
    if (tcp_->state() != TcpConnection::State::Disconnected) tcp_->close();
    report(why);
}

void ownSocket::report(const std::string& failure, FailureKind kind) {
    DeliveryListener delivered = std::move(delivered_);
    delivered_ = nullptr;
    if (delivered) delivered(Delivery{false, failure, kind});
}

void ownSocket::abandon(const std::string& failure, FailureKind kind) {
    deadline_.stop();
    ++connection_;
    pending_.clear();
    step_ = 1;
    password_ = Password::NotAsked;
    tcp_->close();
    report(failure, kind);
}

} // namespace pupitre
