#pragma once

#include "Downloads.h"
#include "Routes.h"

namespace pupitre::service {

// The configuration download ("CfgLocale.php": envoyerCfg, getImages, supprFichiersCfg) and
// the files its lists name. "envoyerCfg" names every local-mode document of every room and
// the pictures; "getImages" the pictures alone: skin pictures ("imgskin", stored under
// "/img/skins/") and action and personalised pictures ("img", under "/img/").
class ConfigurationHandler {
public:
    explicit ConfigurationHandler(Downloads& sessions) : sessions_(sessions) {}
    void addRoutes(Routes& routes);

    // GET of "cfg/<token>/<path>": a prepared file, or nothing.
    std::optional<Answer> serve(Documents& data, const std::string& path);

private:
    Answer fileList(const Call& call, Member& member, bool withDocuments);

    Downloads& sessions_;
};

} // namespace pupitre::service
