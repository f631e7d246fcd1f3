#pragma once

#include "Answer.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <functional>
#include <string>

class QTcpSocket;

namespace pupitre::service {

// A small HTTP/1.1 server on the event loop: GET requests, one at a time, keep-alive and
// pipelining. It reads at most 16 KiB of one request and answers 400 beyond that, and hands
// over the request target exactly as it arrived, so the service decodes every escape once
// itself and sees a malformed one.
class HttpFront : public QObject {
public:
    using Handler = std::function<Answer(const std::string& target)>;
    using Refusal = std::function<void(const Answer& answer, const std::string& reason)>;

    static constexpr qsizetype MaxRequestBytes = 16 * 1024;
    static constexpr int IdleTimeoutMs = 60'000;

    HttpFront(Handler handler, Refusal refusal, QObject* parent = nullptr);

    // The port actually listened on (any free one for 0), or 0 on failure.
    quint16 listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return server_.errorString(); }

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    // Handles the first complete request of the socket's buffer; false when none is complete.
    bool serveOne(QTcpSocket* socket);
    void reply(QTcpSocket* socket, const Answer& answer, bool keepAlive, bool headOnly);
    void refuse(QTcpSocket* socket, int status, const std::string& reason);

    QTcpServer server_;
    Handler handler_;
    Refusal refusal_;
};

} // namespace pupitre::service
