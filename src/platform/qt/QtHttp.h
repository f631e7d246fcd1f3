#pragma once

#include "platform/Http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>

#include <cstdint>
#include <map>

namespace pupitre {

// HTTP over QNetworkAccessManager. Keeps no cookies, no cache and no credentials, never answers
// an authentication challenge, follows a redirect only to the same origin, and gives every
// request exactly one callback, also when the client is destroyed with the request in flight.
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
    };

    QNetworkReply* start(const HttpRequest& request, const QUrl& url);
    void failLater(std::uint64_t id, std::string error);
    void finish(std::uint64_t id, const HttpResult& result);
    static HttpResult resultOf(QNetworkReply& reply);
    static std::string describe(QNetworkReply::NetworkError error, int status);

    QObject context_;
    QNetworkAccessManager manager_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Pending> pending_;
};

} // namespace pupitre
