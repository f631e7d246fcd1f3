#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pupitre {

struct HttpRequest {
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

    std::string header(const std::string& name) const;
};

// Exactly one of these per request. HTTP error statuses are failures.
struct HttpResult {
    bool ok = false;
    int status = 0;
    std::string body;  // the answer's bytes (UTF-8 text for text answers)
    std::string error; // description of the failure
};

// The HTTP client. Never answers an authentication challenge by itself.
class Http {
public:
    using Callback = std::function<void(const HttpResult&)>;
    virtual ~Http() = default;
    virtual void send(HttpRequest request, Callback done) = 0;
};

} // namespace pupitre
