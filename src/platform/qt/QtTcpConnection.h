#pragma once

#include "platform/TcpConnection.h"

#include <QObject>
#include <QTcpSocket>

namespace pupitre {

// A TCP client connection over QTcpSocket. Each connection attempt uses a fresh socket; a
// socket that is closed or replaced is detached first, so it sends no more events, and it
// still delivers the bytes already written before it goes.
class QtTcpConnection : public TcpConnection {
public:
    QtTcpConnection() = default;
    ~QtTcpConnection() override;
    QtTcpConnection(const QtTcpConnection&) = delete;
    QtTcpConnection& operator=(const QtTcpConnection&) = delete;

    void connectTo(const std::string& host, std::uint16_t port) override;
    bool write(const std::string& bytes) override;
    void close() override;
    State state() const override;

private:
    void attach(QTcpSocket& socket);
    void detach();
    void onError(QAbstractSocket::SocketError error);

    QObject context_;
    QTcpSocket* socket_ = nullptr;
};

} // namespace pupitre
