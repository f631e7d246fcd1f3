#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pupitre {

struct HttpRequest {
    // Bounds of an answer's body. A real home's largest document (actions.xml of a home a
    // hundred times the demo's) is under 8 MB, a skin's largest picture under 2 MB; the bounds
    // leave room for growth and still keep a runaway answer from taking the panel's memory.
    static constexpr std::int64_t DocumentLimit = 64ll << 20;
    static constexpr std::int64_t PictureLimit = 16ll << 20;

    std::string method = "GET"; // GET, POST or PUT
    std::string url = {};
    std::vector<std::pair<std::string, std::string>> headers = {};
    std::string body = {};
    // Time without data after which the request fails; 0 keeps the client's default, which is
    // finite too.
    int idleTimeoutMs = 0;
    // Bytes are handed back untouched either way; the flag tells the adapter not to treat the
    // answer as text (no charset decoding).
    bool wantBytes = false;
    // The largest body accepted; a longer answer (or one that announces a longer length) fails
    // as a network error as soon as that is known, without holding more. 0 is DocumentLimit.
    std::int64_t maxBytes = 0;
    // Sent at most once: never sent again by the client on its own, also when the connection
    // closes before the answer (a command to a device must not be applied twice).
    bool atMostOnce = false;
    // Told while the answer's body arrives: bytes so far and the announced length (-1 when
    // none was announced).
    std::function<void(std::int64_t received, std::int64_t total)> progress = {};

    std::int64_t bodyLimit() const { return maxBytes > 0 ? maxBytes : DocumentLimit; }
    std::string header(const std::string& name) const;
};

// Exactly one of these per request. HTTP error statuses are failures.
struct HttpResult {
    bool ok = false;
    int status = 0;
    std::string body;  // the answer's bytes (UTF-8 text for text answers)
    std::string error; // description of the failure
    // The failure is the idle timeout: the peer accepted and stayed silent.
    bool timedOut = false;
    // The body's length as the answer announced it, -1 when it announced none; a body that
    // came whole has this length.
    std::int64_t announcedLength = -1;
};

// The HTTP client. Never answers an authentication challenge by itself.
class Http {
public:
    using Callback = std::function<void(const HttpResult&)>;
    virtual ~Http() = default;
    virtual void send(HttpRequest request, Callback done) = 0;
};

} // namespace pupitre
