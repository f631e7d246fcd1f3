#pragma once

#include <QByteArray>
#include <QTcpSocket>

#include <chrono>
#include <string>

namespace pupitre::test {

// A plain TCP client of a simulated device, waiting (bounded) on socket events.
class LoopbackClient {
public:
    bool connectTo(const std::string& host, int port,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void send(const QByteArray& bytes);
    // Waits until what has arrived so far contains `wanted`.
    bool receive(const QByteArray& wanted, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Waits until the device has closed the connection.
    bool waitForClose(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Everything received so far, which is then forgotten.
    QByteArray take();

    QTcpSocket& socket() { return socket_; }

private:
    QTcpSocket socket_;
    QByteArray received_;
};

} // namespace pupitre::test
