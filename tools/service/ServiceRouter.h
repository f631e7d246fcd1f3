#pragma once

#include "ActionHandler.h"
#include "ConfigurationHandler.h"
#include "DomoticsHandler.h"
#include "HomeHandler.h"
#include "IdentityCheck.h"
#include "MessageHandler.h"
#include "RemoteHandler.h"
#include "RequestLog.h"
#include "Routes.h"
#include "SequenceHandler.h"
#include "StaticFiles.h"

#include <functional>
#include <string>

namespace pupitre::service {

// Turns one request target ("/app/Salle.php?Cmde=fgetAll&…") into its answer: the catalogue,
// a prepared configuration file, or an endpoint command after the identity check. Every
// request leaves one line in the log. The store is never used on a serving thread: files,
// identity records and commands are read on the runner's workers, the password checks on the
// check pool, so most answers come later. Requests may come from several serving threads at
// once; what is left of an identity check after its screening goes to the one thread the
// identity checks keep their state on.
class ServiceRouter {
public:
    using Reply = std::function<void(Answer)>;
    // Runs a piece of store work and hands its answer to `done` on the serving thread that
    // asked, later, from a worker (or an HTTP 503 when every worker is taken and the queue full).
    using Runner = std::function<void(std::function<Answer()> work, Reply done)>;
    // Runs a piece of work on the identity checks' thread, later.
    using Post = std::function<void(std::function<void()>)>;

    // Without `toChecks`, the identity checks go on where the screening ended.
    ServiceRouter(Documents& data, IdentityCheck& identity, RequestLog& log, Runner runner = {}, Post toChecks = {});

    // Gives the answer to `reply`, at once or after the identity check.
    void answer(const std::string& target, Reply reply) { answer(target, "", std::move(reply)); }
    // The same for a client at `peer` (its address as text), whose sign-ins are held back on their own.
    void answer(const std::string& target, const std::string& peer, Reply reply);
    // A request the HTTP front refused before it had a target (too large, not a GET…).
    void refused(const Answer& answer, const std::string& reason);

    // Serves the configurator's pages from the folder for every path outside the service's
    // own prefixes; without it such paths are not found.
    void servePages(const StaticFiles& pages) { pages_ = &pages; }

    static constexpr const char* Base = "/app/";
    // The JSON API's prefix: never looked up among the pages.
    static constexpr const char* ApiBase = "/api/";

private:
    void endpoint(const std::string& endpoint, const std::string& rawQuery, const std::string& peer, Reply reply);
    // `logged` is the path as the log may show it.
    Answer file(const std::string& path, std::string& logged);
    Answer runAccepted(const Call& call);
    // What the command reads first, told the store ahead of the identity check.
    std::vector<std::string> readsAhead(const Call& call) const;
    // Sends an answer whose line the log has (or will have written in a moment).
    void send(const Reply& reply, Answer answer);
    static Answer refusal(const IdentityCheck::Result& check);
    // Runs a command after its identity check; a change as one unit of the store.
    Answer run(const Routes::Command& command, const Call& call);

    Documents& data_;
    IdentityCheck& identity_;
    RequestLog& log_;
    Runner runner_;
    Post toChecks_;
    HomeHandler home_;
    RemoteHandler remote_;
    ActionHandler actions_;
    SequenceHandler sequences_;
    DomoticsHandler domotics_;
    MessageHandler messages_;
    ConfigurationHandler configuration_;
    Routes routes_;
    const StaticFiles* pages_ = nullptr;
};

} // namespace pupitre::service
