#include "LoopbackHttpServer.h"

#include <QTcpSocket>

#include <memory>

namespace pupitre::test {

bool LoopbackHttpServer::Request::hasHeader(const QByteArray& name) const { return !header(name).isNull(); }

QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const {
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
    });
}

QString LoopbackHttpServer::url(const QString& target) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(target);
}

QByteArray LoopbackHttpServer::response(int status, const QByteArray& reason, const QByteArray& body,
                                        const QByteArray& extraHeaders) {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n" + extraHeaders +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

bool LoopbackHttpServer::takeRequest(QByteArray& buffer, Request& request) {
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return false;
    request.head = buffer.left(end);
    const qsizetype length = request.header("Content-Length").toLongLong();
    if (buffer.size() < end + 4 + length) return false;
    request.body = buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    const QList<QByteArray> line = request.head.left(request.head.indexOf("\r\n")).split(' ');
    request.method = line.value(0);
    request.target = line.value(1);
    return true;
}

void LoopbackHttpServer::serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        Request request;
        while (takeRequest(*buffer, request)) {
            received_.push_back(request);
            QByteArray path = request.target.left(request.target.indexOf('?'));
            if (path.isEmpty()) path = request.target;
            if (auto handler = handlers_.find(path); handler != handlers_.end()) {
                handler->second(*socket);
                return;
            }
            auto it = answers_.find(path);
            if (it == answers_.end()) continue; // never answered
            socket->write(it->second);
            socket->disconnectFromHost();
        }
    });
}

} // namespace pupitre::test
