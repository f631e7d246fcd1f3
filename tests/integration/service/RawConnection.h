#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

#include <chrono>
#include <memory>

namespace pupitre::test {

// A hand-driven connection to a running service, for what no well-behaved client sends:
// half requests, lying sizes, bytes at a crawl. Everything it receives is kept; waits run the
// event loop and are bounded.
class RawConnection {
public:
    // With `reads` false, nothing is read: the service's answers pile up unread. A `from`
    // address (another loopback address, "127.0.0.2") is where the connection comes from.
    explicit RawConnection(const QString& baseUrl, bool reads = true, const QHostAddress& from = {});

    bool connected() const { return connected_; }
    void send(const QByteArray& bytes);

    struct Reply {
        int status = 0; // 0 when no whole answer arrived in time
        QByteArray head;
        QByteArray body;
    };
    // The next whole answer (head and Content-Length body) on this connection.
    Reply next(std::chrono::milliseconds bound = std::chrono::seconds(10));
    // Waits until the service has closed the connection.
    bool waitClosed(std::chrono::milliseconds bound);
    bool closed() const { return closed_; }
    QByteArray received() const { return received_; }

private:
    std::unique_ptr<QTcpSocket> socket_;
    QByteArray received_;
    qsizetype consumed_ = 0;
    bool connected_ = false;
    bool closed_ = false;
};

} // namespace pupitre::test
