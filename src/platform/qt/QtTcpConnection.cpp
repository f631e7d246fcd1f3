#include "platform/qt/QtTcpConnection.h"

#include <QTimer>

namespace pupitre {

namespace {

// How long a closed socket may keep trying to deliver what was written before it is dropped.
constexpr int lingerMs = 5000;

// Lets a detached socket finish sending, then deletes it; never deletes it synchronously,
// because detaching may happen inside one of its own signals.
void retire(QTcpSocket* socket, QObject& listenerContext) {
    QObject::disconnect(socket, nullptr, &listenerContext, nullptr);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(lingerMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->disconnectFromHost();
}

} // namespace

QtTcpConnection::~QtTcpConnection() { detach(); }

void QtTcpConnection::connectTo(const std::string& host, std::uint16_t port) {
    detach();
    socket_ = new QTcpSocket();
    attach(*socket_);
    socket_->connectToHost(QString::fromStdString(host), port);
}

void QtTcpConnection::attach(QTcpSocket& socket) {
    QObject::connect(&socket, &QAbstractSocket::connected, &context_, [this] {
        // Commands are small and must leave at once.
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (auto fn = listener_.connected) fn();
    });
    QObject::connect(&socket, &QIODevice::readyRead, &context_, [this] {
        const QByteArray bytes = socket_->readAll();
        if (bytes.isEmpty()) return;
        if (auto fn = listener_.data) fn(std::string(bytes.constData(), std::size_t(bytes.size())));
    });
    QObject::connect(&socket, &QAbstractSocket::disconnected, &context_, [this] {
        if (auto fn = listener_.closed) fn();
    });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &context_,
                     [this](QAbstractSocket::SocketError error) { onError(error); });
}

void QtTcpConnection::onError(QAbstractSocket::SocketError error) {
    // The peer closing is no error; the "closed" event that follows reports it.
    if (error == QAbstractSocket::RemoteHostClosedError) return;
    const std::string description = socket_->errorString().toStdString();
    if (auto fn = listener_.error) fn(description);
}

void QtTcpConnection::detach() {
    if (!socket_) return;
    QTcpSocket* old = socket_;
    socket_ = nullptr;
    retire(old, context_);
}

bool QtTcpConnection::write(const std::string& bytes) {
    if (state() != State::Connected) return false;
    const qint64 written = socket_->write(bytes.data(), qint64(bytes.size()));
    return written == qint64(bytes.size());
}

void QtTcpConnection::close() { detach(); }

TcpConnection::State QtTcpConnection::state() const {
    if (!socket_) return State::Disconnected;
    switch (socket_->state()) {
    case QAbstractSocket::ConnectedState:
        return State::Connected;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
    case QAbstractSocket::BoundState:
        return State::Connecting;
    default:
        return State::Disconnected;
    }
}

} // namespace pupitre
