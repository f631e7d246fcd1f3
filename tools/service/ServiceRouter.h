#pragma once

#include "ActionHandler.h"
#include "ConfigurationHandler.h"
#include "DomoticsHandler.h"
#include "HomeHandler.h"
#include "MemberStore.h"
#include "MessageHandler.h"
#include "RemoteHandler.h"
#include "RequestLog.h"
#include "Routes.h"
#include "SequenceHandler.h"

#include <string>

namespace pupitre::service {

// Turns one request target ("/app/Salle.php?Cmde=fgetAll&…") into its answer: the catalogue,
// a prepared configuration file, or an endpoint command after the identity check. Every
// request leaves one line in the log.
class ServiceRouter {
public:
    ServiceRouter(DataFolder& data, MemberStore& members, RequestLog& log);

    Answer answer(const std::string& target);
    // A request the HTTP front refused before it had a target (too large, not a GET…).
    void refused(const Answer& answer, const std::string& reason);

    static constexpr const char* Base = "/app/";

private:
    Answer endpoint(const std::string& endpoint, const std::string& rawQuery);
    Answer file(const std::string& path);

    DataFolder& data_;
    MemberStore& members_;
    RequestLog& log_;
    DownloadSessions sessions_;
    HomeHandler home_;
    RemoteHandler remote_;
    ActionHandler actions_;
    SequenceHandler sequences_;
    DomoticsHandler domotics_;
    MessageHandler messages_;
    ConfigurationHandler configuration_;
    Routes routes_;
};

} // namespace pupitre::service
