#pragma once

#include "ApiRequest.h"
#include "ApiSessions.h"
#include "HomeApi.h"
#include "IdentityCheck.h"
#include "RequestLog.h"
#include "SignInThrottle.h"

#include <functional>
#include <memory>

namespace pupitre::service {

// The front of the JSON API: sessions (sign-in, the current one, sign-out), the checks every
// request passes (a living session, the CSRF token and the Origin of a change), the security
// headers of every answer and its line in the log; then the home's routes. The store's work
// runs through `Runner` (on workers); the answer is handed over on the serving thread.
class ApiRouter {
public:
    using Reply = std::function<void(Answer)>;
    using Runner = std::function<void(std::function<Answer()> work, Reply done)>;

    struct Parts {
        Documents& data;
        MemberStore& members;
        IdentityCheck& identity;
        SessionStore& sessions;
        SignInThrottle& throttle;
        RequestLog& log;
        Runner runner;
        ApiSessions::Clock clock;
    };
    explicit ApiRouter(Parts parts);

    void handle(ApiRequest request, Reply reply);

    static constexpr const char* CookieName = "pupitre_session";
    static constexpr const char* CsrfField = "x-csrf-token";

private:
    struct Parsed;
    void signIn(const ApiRequest& request, const std::shared_ptr<Parsed>& parsed, Reply finish);
    Answer sessionAnswer(const ApiRequest& request, const std::shared_ptr<Parsed>& parsed);
    Answer guarded(const ApiRequest& request, const std::shared_ptr<Parsed>& parsed);
    std::chrono::steady_clock::time_point throttleTime() const;

    static bool sameOrigin(const ApiRequest& request);
    static bool overHttps(const ApiRequest& request);
    static std::string cookie(const ApiRequest& request);
    static void secure(Answer& answer);

    Parts parts_;
    ApiSessions sessions_;
    HomeApi home_;
};

} // namespace pupitre::service
