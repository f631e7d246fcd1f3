#pragma once

#include "ApiRouter.h"
#include "CheckPool.h"

#include <memory>

namespace pupitre::service {

class Storage;

// The JSON API as the service runs it: its session store (the database's table, or the
// process's memory for a data folder), the sign-in limit, the workers that do the store's
// work and the router.
class ApiService {
public:
    struct Parts {
        Storage& storage;
        Documents& data;
        MemberStore& members;
        IdentityCheck& identity;
        RequestLog& log;
        // Hands work done on a worker back to the serving thread.
        CheckPool::Deliver deliver;
        ApiSessions::Clock clock;
        std::size_t workers = 6;
        std::size_t queue = 512;
    };
    explicit ApiService(const Parts& parts);
    ~ApiService();

    void handle(ApiRequest request, ApiRouter::Reply reply) { router_->handle(std::move(request), std::move(reply)); }
    // Lets running work end and joins the workers.
    void stop() { workers_.stop(); }

    // Milliseconds of the system clock.
    static std::int64_t systemClock();

private:
    std::unique_ptr<SessionStore> sessions_;
    SignInThrottle throttle_;
    CheckPool workers_;
    std::unique_ptr<ApiRouter> router_;
};

} // namespace pupitre::service
