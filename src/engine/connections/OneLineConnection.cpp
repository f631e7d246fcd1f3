#include "engine/connections/OneLineConnection.h"

namespace pupitre {

OneLineConnection::OneLineConnection(std::unique_ptr<TcpConnection> tcp, Loop& loop, const std::string& host,
                                     std::uint16_t port, const std::string& line, int giveUpAfterMs,
                                     std::function<void(bool written)> done)
    : connection_(std::move(tcp), host, port, "2", false), done_(std::move(done)) {
    connection_.onCommandSent = [this](const telnetEvent&) { finish(true); };
    // A refused or broken connection ends the attempt at once, not at the deadline.
    connection_.onFailure = [this](const std::string&) { finish(false); };
    giveUp_ = loop.singleShot(giveUpAfterMs, [this] { finish(false); });
    connection_.sendCommande(line);
}

void OneLineConnection::finish(bool written) {
    if (finished_) return;
    finished_ = true;
    giveUp_.stop();
    // Closing lets the connection deliver what it wrote, then say goodbye.
    connection_.stopConnexion();
    if (done_) done_(written);
}

} // namespace pupitre
