#include "engine/connections/telnetSocket.h"

#include "engine/connections/CommandFraming.h"

namespace pupitre {

telnetSocket::telnetSocket(std::unique_ptr<TcpConnection> tcp, std::string host, std::uint16_t port,
                           std::string endOfLineMode)
    : tcp_(std::move(tcp)), host_(std::move(host)), port_(port), endOfLineMode_(std::move(endOfLineMode)) {
    TcpConnection::Listener listener;
    listener.connected = [this] { connectionMade(); };
    listener.data = [this](const std::string& bytes) { received(bytes); };
    // A command waiting for a connection that will not come must not wait for ever: it ends
    // now, and the next command tries again.
    listener.closed = [this] { lost("the device at " + address() + " closed the connection"); };
    listener.error = [this](const std::string& description) {
        lost("connection to " + address() + " failed: " + description);
    };
    tcp_->setListener(std::move(listener));
}

std::string telnetSocket::address() const { return host_ + ":" + std::to_string(port_); }

void telnetSocket::watch(Loop& loop, std::function<int()> deadlineMs) {
    loop_ = &loop;
    deadlineMs_ = std::move(deadlineMs);
}

void telnetSocket::lost(const std::string& why, FailureKind kind) {
    connecting_.stop();
    // The socket is done with: the next command opens a fresh one.
    if (tcp_->state() != TcpConnection::State::Disconnected) tcp_->close();
    if (pending_.empty()) return;
    std::string command = std::move(pending_);
    pending_.clear();
    trace("telnet IOError " + why);
    failureKind_ = kind;
    if (onFailure) onFailure(why + "; not sent: " + command);
}

telnetSocket::~telnetSocket() = default;

void telnetSocket::closeIfOpen() {
    // An attempt still under way counts too: it would otherwise deliver the waiting command to
    // the former address.
    if (tcp_->state() != TcpConnection::State::Disconnected) tcp_->close();
}

void telnetSocket::setCurHost(const std::string& host) {
    if (host != host_) closeIfOpen();
    host_ = host;
}

void telnetSocket::setCurPort(std::uint16_t port) {
    if (port != port_) closeIfOpen();
    port_ = port;
}

std::string telnetSocket::curCR() {
    trace("Le carriage return est " + endOfLineMode_);
    return CommandFraming::endOfLine(endOfLineMode_);
}

bool telnetSocket::modeASCII() {
    trace(std::string("Le mode est ") + (textFraming_ ? "ASCII" : "Hex"));
    return textFraming_;
}

void telnetSocket::setConnexionProp(const std::string& host, std::uint16_t port, const std::string& endOfLineMode,
                                    bool textFraming) {
    if (host != host_ || port != port_) closeIfOpen();
    host_ = host;
    port_ = port;
    endOfLineMode_ = endOfLineMode;
    textFraming_ = textFraming;
}

void telnetSocket::startConnexion() {
    trace("Connexion au serveur " + host_ + ":" + std::to_string(port_));
    if (host_.empty() || port_ == 0) return;
    // An attempt under way is kept: the waiting command goes out when it succeeds.
    if (tcp_->state() != TcpConnection::State::Disconnected) return;
    tcp_->connectTo(host_, port_);
    int deadline = loop_ && deadlineMs_ ? deadlineMs_() : 0;
    if (deadline > 0)
        connecting_ = loop_->singleShot(deadline, [this, deadline] {
            lost("no connection to " + address() + " within " + std::to_string(deadline) + " ms", FailureKind::NoAnswer);
        });
}

void telnetSocket::close() {
    trace("Fermeture de la connexion au serveur " + host_ + ":" + std::to_string(port_));
    pending_.clear();
    connecting_.stop();
    closeIfOpen();
}

void telnetSocket::sendCommande(const std::string& text) {
    pending_ = text;
    if (!tcp_->isConnected()) {
        startConnexion();
        return;
    }
    writePending();
}

void telnetSocket::writePending() {
    std::string text = std::move(pending_);
    pending_.clear();
    beforeWrite();
    bool textFraming = modeASCII();
    trace(std::string(textFraming ? "envoi de la commande telnet (ASCII) " : "envoi de la commande telnet (HEX) ") +
          text);
    if (!tcp_->write(CommandFraming::bytes(text, curCR(), textFraming))) {
        trace("telnet IOError write failed");
        failureKind_ = FailureKind::Unreachable;
        if (onFailure) onFailure("write to " + address() + " failed; not sent: " + text);
        return;
    }
    announce(onCommandSent, std::move(text));
}

void telnetSocket::connectionMade() {
    connecting_.stop();
    trace("Connexion obtenue");
    if (!pending_.empty()) writePending();
}

} // namespace pupitre
