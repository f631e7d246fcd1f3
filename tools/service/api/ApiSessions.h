#pragma once

#include "SessionStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pupitre::service {

// The web configurator's sessions: an opaque random id (libsodium) handed out in a cookie,
// kept in the store only as its digest, ended after a while without use or a longer while in
// all. The CSRF token of a session is derived from its id, so it needs no keeping and no other
// session can have it.
class ApiSessions {
public:
    // Milliseconds of the service's clock (a test's virtual one).
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t IdleMs = 30LL * 60 * 1000;
    static constexpr std::int64_t MaxMs = 12LL * 60 * 60 * 1000;
    // A session used again within this time is not written again (reads stay reads).
    static constexpr std::int64_t TouchMs = 15LL * 1000;

    ApiSessions(SessionStore& store, Clock clock) : store_(store), clock_(std::move(clock)) {}

    struct Opened {
        std::string id;
        std::string csrf;
    };
    Opened open(const std::string& member, const std::string& user);

    struct Current {
        std::string member;
        std::string user;
        std::string digest;
        std::string csrf;
    };
    // The living session of that id; an expired one is forgotten.
    std::optional<Current> resolve(const std::string& id);
    void close(const std::string& id);
    void endOthers(const std::string& member, const std::string& keptDigest) { store_.removeOthers(member, keptDigest); }

    static std::string digestOf(const std::string& id);
    static std::string csrfOf(const std::string& id);
    // An id as this service makes them (43 characters of base64url).
    static bool looksLikeId(const std::string& id);

private:
    SessionStore& store_;
    Clock clock_;
};

} // namespace pupitre::service
