/*
 * Holds HTTP requests open until a test, or an idle timeout on the loop, settles them. send()
 * appends to requests_, and settling only marks the entry, so indexes follow the order of sending.
 * A request is settled once: by index a second attempt throws, while the variants taking part of a
 * URL look only at open requests and return false when none matches.
 */
#include "ScriptedHttp.h"

#include <stdexcept>

namespace pupitre::test {

void ScriptedHttp::send(HttpRequest request, Callback done) {
    // Read before the request is moved away on the next line.
    int timeoutMs = request.idleTimeoutMs;
    requests_.push_back({std::move(request), std::move(done)});
    if (!loop_ || timeoutMs <= 0) return;
    std::size_t i = requests_.size() - 1;
    timeouts_.push_back(loop_->singleShot(timeoutMs, [this, i] {
        // The timer may fire after the test has answered, and fail() would then throw.
        if (i < requests_.size() && !requests_[i].settled) fail(i, TimedOut);
    }));
}

std::vector<std::string> ScriptedHttp::urls() const {
    std::vector<std::string> out;
    for (const auto& r : requests_) out.push_back(r.request.url);
    return out;
}

int ScriptedHttp::findOpen(const std::string& urlPart) const {
    // The oldest open match wins, so answering the same URL part twice settles two such requests
    // in the order they were sent.
    for (std::size_t i = 0; i < requests_.size(); ++i)
        if (!requests_[i].settled && requests_[i].request.url.find(urlPart) != std::string::npos) return int(i);
    return -1;
}

std::size_t ScriptedHttp::openCount() const {
    std::size_t n = 0;
    for (const auto& r : requests_)
        if (!r.settled) ++n;
    return n;
}

void ScriptedHttp::answer(std::size_t i, const std::string& body, int status) {
    auto& r = requests_.at(i);
    if (r.settled) throw std::logic_error("request already settled: " + r.request.url);
    // Marked before the callback runs, so that a callback searching for open requests does not
    // find this one.
    r.settled = true;
    HttpResult result;
    // Only 2xx is a success: 204 is ok, 304 gives the error "HTTP 304".
    result.ok = status >= 200 && status < 300;
    result.status = status;
    result.body = body;
    if (!result.ok) result.error = "HTTP " + std::to_string(status);
    auto done = r.done; // the callback may send more requests
    done(result);
}

void ScriptedHttp::fail(std::size_t i, const std::string& error) {
    auto& r = requests_.at(i);
    if (r.settled) throw std::logic_error("request already settled: " + r.request.url);
    r.settled = true;
    HttpResult result;
    result.error = error;
    // Only the exact TimedOut text, as the timer in send() passes it, sets the flag.
    result.timedOut = error == TimedOut;
    auto done = r.done;
    done(result);
}

void ScriptedHttp::settle(std::size_t i, const HttpResult& result) {
    auto& r = requests_.at(i);
    if (r.settled) throw std::logic_error("request already settled: " + r.request.url);
    r.settled = true;
    auto done = r.done;
    done(result);
}

bool ScriptedHttp::answer(const std::string& urlPart, const std::string& body) {
    int i = findOpen(urlPart);
    if (i < 0) return false;
    answer(std::size_t(i), body);
    return true;
}

bool ScriptedHttp::fail(const std::string& urlPart) {
    int i = findOpen(urlPart);
    if (i < 0) return false;
    fail(std::size_t(i));
    return true;
}

std::size_t ScriptedHttp::openCount(const std::string& urlPart) const {
    std::size_t n = 0;
    for (const Pending& p : requests_)
        if (!p.settled && p.request.url.find(urlPart) != std::string::npos) ++n;
    return n;
}

} // namespace pupitre::test
