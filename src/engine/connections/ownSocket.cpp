#include "engine/connections/ownSocket.h"

namespace pupitre {

ownSocket::ownSocket(std::unique_ptr<TcpConnection> tcp, std::string host, std::uint16_t port, std::string endOfLine)
    : curHost(std::move(host)), curPort(port), curCR(std::move(endOfLine)), tcp_(std::move(tcp)) {
    TcpConnection::Listener listener;
    // The gateway speaks first; nothing is written on connecting.
    listener.connected = [] {};
    listener.data = [this](const std::string& bytes) { received(bytes); };
    listener.closed = [] {};
    listener.error = [](const std::string&) {};
    tcp_->setListener(std::move(listener));
}

void ownSocket::startConnexion() {
    step_ = 1;
    if (curHost.empty() || curPort == 0) return;
    if (tcp_->state() != TcpConnection::State::Disconnected) return;
    tcp_->connectTo(curHost, curPort);
}

void ownSocket::sendCommande(const std::string& text) {
    pending_ = text;
    if (!tcp_->isConnected()) {
        // An attempt under way is kept; its handshake starts from the greeting.
        if (tcp_->state() == TcpConnection::State::Disconnected) startConnexion();
        return;
    }
    if (step_ == 3) writePending();
    // Otherwise the handshake is under way: the command waits for the channel.
}

void ownSocket::writePending() {
    std::string text = std::move(pending_);
    pending_.clear();
    if (!tcp_->write(text + curCR)) return;
    announce(onCommandSent, std::move(text));
}

void ownSocket::received(const std::string& text) {
    if (step_ == 1) {
        if (text != OWN_ACK) return;
        step_ = 2;
        tcp_->write(OWN_IDENT);
    } else if (step_ == 2) {
        if (text != OWN_ACK) return;
        step_ = 3;
        if (!pending_.empty()) writePending();
    } else if (!pending_.empty()) {
        writePending();
    }
}

} // namespace pupitre
