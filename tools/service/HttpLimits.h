#pragma once

#include <chrono>
#include <cstddef>

namespace pupitre::service {

// What one client may cost the HTTP front. Every wait on a client ends, and nothing a client
// sends is kept beyond these sizes.
struct HttpLimits {
    // The request line, the fields and any body together (a GET body is read and ignored).
    std::size_t maxRequestBytes = 16 * 1024;
    // A request to the JSON API may bring a body up to this size (a picture, a home archive).
    std::size_t maxApiRequestBytes = 33 * 1024 * 1024;
    std::size_t maxConnections = 512;
    // A request, once begun, arrives whole within this time whatever the sender's pace; a new
    // connection's first request counts from the accept.
    std::chrono::milliseconds requestDeadline{5'000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{15'000};
    // An answer is taken by the client within this time.
    std::chrono::milliseconds writeDeadline{30'000};
    std::size_t maxRequestsPerConnection = 1'000;
    // After a refusal, what is still read and dropped so the client sees the answer rather
    // than a reset.
    std::size_t lingerBytes = 256 * 1024;
    std::chrono::milliseconds lingerTime{2'000};
};

} // namespace pupitre::service
