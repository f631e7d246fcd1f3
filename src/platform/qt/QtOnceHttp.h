#pragma once

#include "platform/Http.h"

#include <QObject>
#include <QUrl>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace pupitre {

class QtOnceExchange;

// HTTP/1.1 requests that are written at most once: each on a connection of its own, closed
// after the answer, and never written again, whatever becomes of the connection. A peer that
// closes before it answers makes the request fail ("connection closed by the server"); the
// command it carried may or may not have been applied, and nothing applies it a second time.
// The answer is read by Boost.Beast's parser with the request's body bound; the idle timeout
// restarts whenever bytes go out or come in. Credentials in the URL go with the request in an
// Authorization header (never as an answer to a challenge); redirects are not followed. Every
// request gets exactly one callback, also when the client is destroyed first.
class QtOnceHttp {
public:
    QtOnceHttp();
    ~QtOnceHttp();
    QtOnceHttp(const QtOnceHttp&) = delete;
    QtOnceHttp& operator=(const QtOnceHttp&) = delete;

    // The request has passed the caller's checks (method, headers, URL scheme and host).
    void send(const HttpRequest& request, const QUrl& url, Http::Callback done);

private:
    void finish(std::uint64_t id, const HttpResult& result);

    QObject context_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::unique_ptr<QtOnceExchange>> exchanges_;
    // Finished exchanges, kept until a later turn: each finishes inside its own socket's signal.
    std::vector<std::unique_ptr<QtOnceExchange>> retired_;
};

} // namespace pupitre
