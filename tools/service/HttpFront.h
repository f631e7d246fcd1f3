#pragma once

#include "Answer.h"
#include "HttpLimits.h"
#include "api/ApiRequest.h"

#include <QHostAddress>

#include <functional>
#include <memory>
#include <string>

namespace pupitre::service {

// The service's HTTP/1.1 front on Boost.Beast: GET and HEAD, keep-alive and pipelining, within
// the limits given. Connections are served by one or more serving threads, each running a loop
// of its own; a connection lives on one loop from its accept to its end (new ones go to the
// loops in turn). The first loop is the main one: it accepts, takes the stop signals, runs what
// `post` hands it and every request to the JSON API. It hands over the request target exactly
// as it arrived, so the service decodes every escape once itself and sees a malformed one.
class HttpFront {
public:
    // Takes the answer to one request; may be called later, from any thread: the answer is
    // written by its connection's own loop.
    using Reply = std::function<void(Answer)>;
    // Called on the connection's loop, possibly on several loops at once.
    // `peer` is the client's address as text ("127.0.0.1", "::1"), "" when unknown.
    using Handler = std::function<void(const std::string& target, const std::string& peer, Reply reply)>;
    // A request refused before it had a target (too large, malformed, not a GET…).
    using Refusal = std::function<void(const Answer& answer, const std::string& reason)>;

    // A request to the JSON API ("/api/…"): any method, with its fields and body; called on the
    // main loop.
    using ApiHandler = std::function<void(ApiRequest request, Reply reply)>;

    // Runs a piece of work on one loop, later; callable from any thread.
    using Post = std::function<void(std::function<void()>)>;

    // `threads`: how many serving loops (at least one).
    HttpFront(Handler handler, Refusal refusal, const HttpLimits& limits = {}, std::size_t threads = 1);
    // Without it, "/api/…" is handed to the plain handler like any other GET.
    void setApiHandler(ApiHandler handler);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // The port actually listened on (any free one for 0), or 0 with the reason in `error`.
    quint16 listen(const QHostAddress& address, quint16 port, std::string& error);
    // Serves until SIGTERM or SIGINT, then closes every connection at once and returns; the
    // calling thread runs the main loop.
    void run();
    // Runs `work` on the main loop; callable from any thread.
    void post(std::function<void()> work);
    // What posts to the loop of the calling thread (the main loop when it runs none): work done
    // elsewhere for a request comes back to the loop that holds its connection.
    Post postHere() const;

    // One serving thread per two processors this process may run on, at most four.
    static std::size_t defaultThreads();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace pupitre::service
