#pragma once

#include "Answer.h"
#include "HttpLimits.h"
#include "api/ApiRequest.h"

#include <QHostAddress>

#include <functional>
#include <memory>
#include <string>

namespace pupitre::service {

// The service's HTTP/1.1 front on Boost.Beast: GET and HEAD, keep-alive and pipelining, all
// connections served by one thread within the limits given. It hands over the request target
// exactly as it arrived, so the service decodes every escape once itself and sees a
// malformed one.
class HttpFront {
public:
    // Takes the answer to one request; may be called later, on the serving thread.
    using Reply = std::function<void(Answer)>;
    // `peer` is the client's address as text ("127.0.0.1", "::1"), "" when unknown.
    using Handler = std::function<void(const std::string& target, const std::string& peer, Reply reply)>;
    // A request refused before it had a target (too large, malformed, not a GET…).
    using Refusal = std::function<void(const Answer& answer, const std::string& reason)>;

    // A request to the JSON API ("/api/…"): any method, with its fields and body.
    using ApiHandler = std::function<void(ApiRequest request, Reply reply)>;

    HttpFront(Handler handler, Refusal refusal, const HttpLimits& limits = {});
    // Without it, "/api/…" is handed to the plain handler like any other GET.
    void setApiHandler(ApiHandler handler);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // The port actually listened on (any free one for 0), or 0 with the reason in `error`.
    quint16 listen(const QHostAddress& address, quint16 port, std::string& error);
    // Serves until SIGTERM or SIGINT, then closes every connection at once and returns.
    void run();
    // Runs `work` on the serving thread; callable from any thread.
    void post(std::function<void()> work);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace pupitre::service
