/*
 * Assembles the JSON API: it picks a session store to suit the storage, and gives the router a
 * Runner that puts work on the pool's queue. The answer travels from the worker to the completion
 * step in a shared Answer.
 */
#include "ApiService.h"

#include "ApiMessages.h"
#include "MemorySessionStore.h"
#include "PgSessionStore.h"
#include "PgStorage.h"

#include <chrono>

namespace pupitre::service {

std::int64_t ApiService::systemClock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ApiService::ApiService(const Parts& parts) : workers_(parts.workers, parts.queue, parts.deliver) {
    // Must precede the router, which keeps a reference to *sessions_.
    if (auto* database = dynamic_cast<PgStorage*>(&parts.storage)) sessions_ = std::make_unique<PgSessionStore>(*database);
    else sessions_ = std::make_unique<MemorySessionStore>();
    ApiRouter::Runner runner = [this](std::function<Answer()> work, ApiRouter::Reply done) {
        auto answer = std::make_shared<Answer>();
        bool queued = workers_.submit(
            [work = std::move(work), answer] {
                *answer = work();
                return true;
            },
            [answer, done](bool) { done(std::move(*answer)); });
        // A full queue is answered at once on the calling thread, with 503 and a retry after one
        // second.
        if (!queued) {
            Answer busy = ApiReply::error(503, ApiKeys::Unavailable);
            busy.retryAfterSeconds = 1;
            done(std::move(busy));
        }
    };
    router_ = std::make_unique<ApiRouter>(ApiRouter::Parts{parts.data, parts.members, parts.identity, *sessions_, throttle_,
                                                           parts.log, std::move(runner), parts.clock});
}

// Workers stop first: the router is destroyed before the pool, and running work still uses it.
ApiService::~ApiService() { workers_.stop(); }

} // namespace pupitre::service
