/*
 * Accepts the clients of one TCP port and owns a StreamConnection for each until it closes.
 * listen() connects the server to acceptPending(), which either refuses a client or stores and
 * starts its connection. A connection that ends reports to forget(), which removes it on a later
 * turn of the event loop.
 */
#include "StreamPort.h"

#include <QTcpSocket>

#include <algorithm>

namespace pupitre::homesim {

StreamPort::StreamPort(std::string device, DeviceLog& log, Faults faults, SessionFactory makeSession)
    : device_(std::move(device)), log_(log), faults_(faults), makeSession_(std::move(makeSession)) {}

// Clears the list while all members still exist, as a connection's destructor may let its session
// log what it held back.
StreamPort::~StreamPort() { connections_.clear(); }

bool StreamPort::listen(const QHostAddress& host, quint16 port, std::string& error) {
    if (!server_.listen(host, port)) {
        error = "device \"" + device_ + "\": cannot listen on " + host.toString().toStdString() +
                ":" + std::to_string(port) + ": " + server_.errorString().toStdString();
        return false;
    }
    // Read before the close below, after which the server would report port 0.
    port_ = server_.serverPort();
    if (faults_.refusal == Faults::Refusal::ClosedPort) {
        server_.close();
        return true;
    }
    QObject::connect(&server_, &QTcpServer::newConnection, &context_, [this] { acceptPending(); });
    return true;
}

void StreamPort::acceptPending() {
    // One signal may stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (faults_.refusal == Faults::Refusal::AcceptAndClose) {
            refuse(socket);
            continue;
        }
        auto connection = std::make_unique<StreamConnection>(
            socket, device_, log_, faults_, [this](StreamConnection* gone) { forget(gone); });
        // The reference is to the connection, not to its slot in the vector, so it survives growth
        // of the vector, and a close within start(), since the removal is queued.
        StreamConnection& started = *connections_.emplace_back(std::move(connection));
        started.start(makeSession_);
    }
}

void StreamPort::refuse(QTcpSocket* socket) {
    DeviceLog::Fields fields = DeviceLog::Fields::object();
    fields["port"] = port_;
    log_.write(device_, "refused",
               socket->peerAddress().toString().toStdString() + ":" +
                   std::to_string(socket->peerPort()),
               fields);
    socket->abort();
    socket->deleteLater();
}

void StreamPort::forget(StreamConnection* connection) {
    // The connection may be in the middle of its own call: it is destroyed on the next turn.
    QMetaObject::invokeMethod(
        &context_,
        [this, connection] {
            // With context_ as receiver, Qt discards a removal still queued when the port is
            // destroyed.
            std::erase_if(connections_, [&](const auto& owned) { return owned.get() == connection; });
        },
        Qt::QueuedConnection);
}

std::vector<StreamConnection*> StreamPort::connections() const {
    std::vector<StreamConnection*> open;
    for (const auto& connection : connections_)
        if (connection->isOpen()) open.push_back(connection.get());
    return open;
}

int StreamPort::dropConnections() {
    // Closed connections stay in connections_ until their queued removal, so only the open ones
    // are taken and counted.
    std::vector<StreamConnection*> open = connections();
    for (StreamConnection* connection : open) connection->close();
    return int(open.size());
}

} // namespace pupitre::homesim
