#include "StreamConnection.h"

#include <QTimer>

namespace pupitre::homesim {

StreamConnection::StreamConnection(QTcpSocket* socket, const std::string& device, DeviceLog& log,
                                   Faults faults, std::function<void(StreamConnection*)> closed)
    : socket_(socket), device_(device), log_(log), faults_(faults), closed_(std::move(closed)),
      peer_(socket->peerAddress().toString().toStdString() + ":" +
            std::to_string(socket->peerPort())),
      localPort_(socket->localPort()) {}

StreamConnection::~StreamConnection() {
    // When the simulator stops, bytes still held back by the session are logged all the same.
    if (open_ && session_) session_->closing();
    // No signal of the socket may reach this connection any more, not even the close below.
    QObject::disconnect(socket_, nullptr, &context_, nullptr);
    socket_->abort();
    socket_->deleteLater();
}

DeviceLog::Fields StreamConnection::where() const {
    DeviceLog::Fields fields = DeviceLog::Fields::object();
    fields["port"] = localPort_;
    return fields;
}

void StreamConnection::start(const SessionFactory& makeSession) {
    session_ = makeSession(*this);
    QObject::connect(socket_, &QTcpSocket::readyRead, &context_, [this] { readAvailable(); });
    QObject::connect(socket_, &QTcpSocket::disconnected, &context_, [this] { lost("peer"); });
    log_.write(device_, "connect", peer_, where());
    session_->opened();
    // Bytes that came with the connection are read now rather than at the next reception.
    if (socket_->bytesAvailable() > 0) readAvailable();
}

void StreamConnection::readAvailable() {
    QByteArray bytes = socket_->readAll();
    if (!open_ || bytes.isEmpty()) return;
    bool closing = false;
    if (faults_.closeAfterBytes) {
        long long room = *faults_.closeAfterBytes - received_;
        if (bytes.size() >= room) {
            bytes.truncate(qsizetype(room));
            closing = true;
        }
    }
    received_ += bytes.size();
    if (!bytes.isEmpty()) session_->received(bytes);
    if (closing) close();
}

void StreamConnection::logReceived(const QByteArray& bytes, const DeviceLog::Fields& extra) {
    DeviceLog::Fields fields = where();
    DeviceLog::addBytes(fields, bytes);
    DeviceLog::merge(fields, extra);
    log_.write(device_, "receive", peer_, fields);
}

void StreamConnection::send(const QByteArray& bytes) {
    if (faults_.silent) return; // the device never answers
    if (faults_.delayMs <= 0) {
        write(bytes);
        return;
    }
    QTimer::singleShot(faults_.delayMs, Qt::PreciseTimer, &context_, [this, bytes] { write(bytes); });
}

void StreamConnection::write(const QByteArray& bytes) {
    if (!open_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    socket_->write(bytes);
    socket_->flush();
    // A client that reset at once is found out by this very write: its close is logged, and
    // nothing was sent.
    if (!open_) return;
    DeviceLog::Fields fields = where();
    DeviceLog::addBytes(fields, bytes);
    log_.write(device_, "send", peer_, fields);
}

void StreamConnection::closeAfterSending() {
    if (faults_.delayMs <= 0) {
        close();
        return;
    }
    QTimer::singleShot(faults_.delayMs, Qt::PreciseTimer, &context_, [this] { close(); });
}

void StreamConnection::close() {
    if (!open_) return;
    lost("device");
    socket_->disconnectFromHost();
}

void StreamConnection::lost(const char* by) {
    if (!open_) return;
    session_->closing();
    open_ = false;
    DeviceLog::Fields fields = where();
    fields["by"] = by;
    log_.write(device_, "close", peer_, fields);
    closed_(this);
}

} // namespace pupitre::homesim
