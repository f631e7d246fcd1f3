#pragma once

#include "platform/Http.h"
#include "platform/qt/QtOnceHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>

#include <cstdint>
#include <map>

namespace pupitre {

// HTTP over QNetworkAccessManager. Keeps no cookies, no cache and no credentials, never answers
// an authentication challenge, follows a redirect only to the same origin, bounds every answer's
// body, and gives every request exactly one callback, also when the client is destroyed with the
// request in flight. A request sent at most once goes through QtOnceHttp instead: the access
// manager sends a request again on its own when the connection closes before the answer.
class QtHttp : public Http {
public:
    // The idle timeout of a request that asks for none.
    static constexpr int DefaultIdleTimeoutMs = 30'000;

    QtHttp();
    ~QtHttp() override;
    QtHttp(const QtHttp&) = delete;
    QtHttp& operator=(const QtHttp&) = delete;

    void send(HttpRequest request, Callback done) override;

private:
    struct Pending {
        QNetworkReply* reply = nullptr; // none for a request refused before it was sent
        Callback done;
        std::int64_t limit = 0;
        std::function<void(std::int64_t, std::int64_t)> progress;
        QByteArray body;     // what arrived so far
        std::string refusal; // why the client itself ended the reply
    };

    QNetworkReply* start(const HttpRequest& request, const QUrl& url);
    void watch(std::uint64_t id, QNetworkReply* reply);
    void bodyArrived(std::uint64_t id, QNetworkReply& reply);
    void refuse(std::uint64_t id, std::string why);
    void failLater(std::uint64_t id, std::string error);
    void finish(std::uint64_t id, const HttpResult& result);
    static HttpResult resultOf(QNetworkReply& reply, Pending& pending);
    static std::string describe(QNetworkReply::NetworkError error, int status);

    QObject context_;
    QNetworkAccessManager manager_;
    QtOnceHttp once_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Pending> pending_;
};

} // namespace pupitre
