#include "engine/connections/telnetSocket.h"

#include "engine/connections/CommandFraming.h"

namespace pupitre {

telnetSocket::telnetSocket(std::unique_ptr<TcpConnection> tcp, std::string host, std::uint16_t port,
                           std::string endOfLineMode)
    : tcp_(std::move(tcp)), host_(std::move(host)), port_(port), endOfLineMode_(std::move(endOfLineMode)) {
    TcpConnection::Listener listener;
    listener.connected = [this] { connectionMade(); };
    listener.data = [this](const std::string& bytes) { received(bytes); };
    // A close by the peer and connection errors are silent: the waiting command stays, and the
    // next command replaces it and tries again.
    listener.closed = [] {};
    listener.error = [](const std::string&) {};
    tcp_->setListener(std::move(listener));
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
}

void telnetSocket::fermer() {
    trace("Fermeture de la connexion au serveur " + host_ + ":" + std::to_string(port_));
    pending_.clear();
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
        return;
    }
    announce(onCommandSent, std::move(text));
}

void telnetSocket::connectionMade() {
    trace("Connexion obtenue");
    if (!pending_.empty()) writePending();
}

} // namespace pupitre
