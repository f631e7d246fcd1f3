/*
 * Adapts Qt's abstract HTTP server to a single callback. listenOn() opens the port and binds it to
 * the server; from then on each request reaches the handler with its socket and a responder.
 */
#pragma once

#include <QtHttpServer/QAbstractHttpServer>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

#include <QHostAddress>
#include <QTcpSocket>

#include <functional>
#include <string>

namespace pupitre::homesim {

// An HTTP server that hands every request, whatever its method and path, to one handler.
class HttpEndpoint final : public QAbstractHttpServer {
public:
    using Handler =
        std::function<void(const QHttpServerRequest&, QTcpSocket&, QHttpServerResponder&&)>;

    // The handler takes over the responder: it must answer through it or move it elsewhere to
    // answer later.
    explicit HttpEndpoint(Handler handler);

    bool listenOn(const QHostAddress& host, quint16 port, std::string& error);
    quint16 port() const { return port_; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler handler_;
    // Stays 0 until listenOn() succeeds, then holds the real port, even when 0 was asked for.
    quint16 port_ = 0;
};

} // namespace pupitre::homesim
