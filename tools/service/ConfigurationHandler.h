#pragma once

#include "DownloadSessions.h"
#include "Routes.h"

namespace pupitre::service {

// The configuration download ("CfgLocale.php": envoyerCfg, getImages, supprFichiersCfg) and
// the files its lists name. "envoyerCfg" names every local-mode document of every room and
// the pictures; "getImages" the pictures alone: skin pictures ("imgskin", stored under
// "/img/skins/") and action and personalised pictures ("img", under "/img/").
class ConfigurationHandler {
public:
    explicit ConfigurationHandler(DownloadSessions& sessions) : sessions_(sessions) {}
    void addRoutes(Routes& routes);

    // GET of "cfg/<token>/<path>": a prepared file, or nothing.
    std::optional<Answer> serve(DataFolder& data, const std::string& path);

private:
    Answer fileList(const Call& call, Member& member, bool withDocuments);

    DownloadSessions& sessions_;
};

} // namespace pupitre::service
