#include "HttpFront.h"

#include <QTcpSocket>
#include <QTimer>

namespace pupitre::service {

namespace {

constexpr const char* BufferProperty = "pupitreBuffer";

const char* reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Error";
    }
}

} // namespace

HttpFront::HttpFront(Handler handler, Refusal refusal, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), refusal_(std::move(refusal)) {
    connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
}

quint16 HttpFront::listen(const QHostAddress& address, quint16 port) {
    if (!server_.listen(address, port)) return 0;
    return server_.serverPort();
}

void HttpFront::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(IdleTimeoutMs);
        connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, idle] {
            idle->start();
            readFrom(socket);
        });
        idle->start();
    }
}

void HttpFront::readFrom(QTcpSocket* socket) {
    QByteArray buffer = socket->property(BufferProperty).toByteArray() + socket->readAll();
    socket->setProperty(BufferProperty, buffer);
    while (socket->state() == QAbstractSocket::ConnectedState && serveOne(socket)) {
    }
}

bool HttpFront::serveOne(QTcpSocket* socket) {
    QByteArray buffer = socket->property(BufferProperty).toByteArray();
    qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > MaxRequestBytes) refuse(socket, 400, "request over 16 KiB");
        return false;
    }
    headEnd += 4;
    QList<QByteArray> lines = buffer.left(headEnd - 4).split('\n');
    QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        refuse(socket, 400, "malformed request line");
        return false;
    }
    qint64 bodyLength = 0;
    bool keepAlive = requestLine[2] == "HTTP/1.1";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i].trimmed();
        qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        QByteArray name = line.left(colon).trimmed().toLower();
        QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            bodyLength = value.toLongLong(&ok);
            if (!ok || bodyLength < 0) {
                refuse(socket, 400, "malformed Content-Length");
                return false;
            }
        } else if (name == "transfer-encoding") {
            refuse(socket, 400, "request body of unknown length");
            return false;
        } else if (name == "connection") {
            QByteArray mode = value.toLower();
            if (mode.contains("close")) keepAlive = false;
            if (mode.contains("keep-alive")) keepAlive = true;
        }
    }
    if (headEnd + bodyLength > MaxRequestBytes) {
        refuse(socket, 400, "request over 16 KiB");
        return false;
    }
    if (buffer.size() < headEnd + bodyLength) return false;
    socket->setProperty(BufferProperty, buffer.mid(headEnd + bodyLength));

    QByteArray method = requestLine[0];
    QByteArray target = requestLine[1];
    if (method != "GET" && method != "HEAD") {
        refuse(socket, 405, "method " + method.left(16).toStdString());
        return false;
    }
    if (!target.startsWith('/')) {
        refuse(socket, 400, "request target is not a path");
        return false;
    }
    reply(socket, handler_(target.toStdString()), keepAlive, method == "HEAD");
    return keepAlive;
}

void HttpFront::reply(QTcpSocket* socket, const Answer& answer, bool keepAlive, bool headOnly) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
    head += "Content-Type: " + QByteArray::fromStdString(answer.contentType) + "\r\n";
    head += "Content-Length: " + QByteArray::number(qsizetype(answer.body.size())) + "\r\n";
    head += "Cache-Control: no-store\r\n";
    if (answer.status == 405) head += "Allow: GET, HEAD\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    socket->write(head);
    if (!headOnly) socket->write(answer.body.data(), qint64(answer.body.size()));
    if (!keepAlive) socket->disconnectFromHost();
}

void HttpFront::refuse(QTcpSocket* socket, int status, const std::string& reason) {
    Answer answer = Answer::plain(status, reason + "\n");
    if (refusal_) refusal_(answer, reason);
    socket->setProperty(BufferProperty, QByteArray());
    reply(socket, answer, false, false);
}

} // namespace pupitre::service
