#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <map>
#include <vector>

class QTcpSocket;

namespace pupitre::test {

// A tiny HTTP server on 127.0.0.1 for the HTTP client's tests: it answers each path with a
// canned raw response, keeps requests for paths without one unanswered, and records every
// request it received.
class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query
        QByteArray head;   // the request line and headers
        QByteArray body;
        bool hasHeader(const QByteArray& name) const;
        QByteArray header(const QByteArray& name) const;
    };

    LoopbackHttpServer();
    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& target) const;

    void answer(const QByteArray& path, QByteArray rawResponse) { answers_[path] = std::move(rawResponse); }
    // The path is served by the test itself on the request's connection: a close without an
    // answer, an endless stream, a trickle.
    void handle(const QByteArray& path, std::function<void(QTcpSocket&)> serve) { handlers_[path] = std::move(serve); }
    static QByteArray response(int status, const QByteArray& reason, const QByteArray& body,
                               const QByteArray& extraHeaders = {});

    const std::vector<Request>& received() const { return received_; }

private:
    void serve(QTcpSocket* socket);
    bool takeRequest(QByteArray& buffer, Request& request);

    QTcpServer server_;
    std::map<QByteArray, QByteArray> answers_;
    std::map<QByteArray, std::function<void(QTcpSocket&)>> handlers_;
    std::vector<Request> received_;
};

} // namespace pupitre::test
