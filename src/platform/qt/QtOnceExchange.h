#pragma once

#include "platform/Http.h"

#include <QAbstractSocket>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

namespace pupitre {

// One request of QtOnceHttp on its own connection: connect (TLS for https), write the request
// once, read the answer, report it once through `finished`. Its socket's signals go to an
// object of its own, so once it is cancelled nothing of it runs any more.
class QtOnceExchange {
public:
    QtOnceExchange(const HttpRequest& request, const QUrl& url, Http::Callback done,
                   std::function<void(const HttpResult&)> finished);
    ~QtOnceExchange();
    QtOnceExchange(const QtOnceExchange&) = delete;
    QtOnceExchange& operator=(const QtOnceExchange&) = delete;

    void start();
    // Stops all work and hands the caller's callback back, not yet called.
    Http::Callback cancel();

    // The bytes of the request as they go on the wire.
    static std::string requestBytes(const HttpRequest& request, const QUrl& url);

private:
    struct Parser;

    void connected();
    void readAvailable();
    void peerClosed();
    void socketError(QAbstractSocket::SocketError error);
    void fail(std::string why, bool timedOut = false);
    void succeed();
    void tellProgress();
    void stop();

    std::string request_;
    QUrl url_;
    std::int64_t limit_;
    int idleMs_;
    std::function<void(std::int64_t, std::int64_t)> progress_;
    Http::Callback done_;
    std::function<void(const HttpResult&)> finished_;
    std::unique_ptr<Parser> parser_;
    std::string input_; // received bytes the parser has not taken yet
    std::int64_t told_ = -1;
    bool over_ = false;
    QObject context_;
    QTimer idle_;
    QAbstractSocket* socket_ = nullptr;
};

} // namespace pupitre
