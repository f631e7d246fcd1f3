#include "HttpEndpoint.h"

#include <QTcpServer>

namespace pupitre::homesim {

HttpEndpoint::HttpEndpoint(Handler handler) : handler_(std::move(handler)) {}

bool HttpEndpoint::listenOn(const QHostAddress& host, quint16 port, std::string& error) {
    // A server of our own, so that a failure to listen comes with its reason.
    auto* server = new QTcpServer(this);
    if (!server->listen(host, port)) {
        error = "cannot listen on " + host.toString().toStdString() + ":" + std::to_string(port) +
                ": " + server->errorString().toStdString();
        delete server;
        return false;
    }
    port_ = server->serverPort();
    bind(server);
    return true;
}

bool HttpEndpoint::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    handler_(request, *socket, makeResponder(request, socket));
    return true;
}

void HttpEndpoint::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Never reached: every request is handled.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace pupitre::homesim
