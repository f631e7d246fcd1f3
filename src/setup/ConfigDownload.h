#pragma once

#include "platform/Alive.h"
#include "service/ServiceAnswer.h"

#include <functional>
#include <string>

namespace pupitre {

class Application;

// Copies the files that the configuration file list names from the service into the private
// storage, strictly one after another.
class ConfigDownload {
public:
    struct Listener {
        std::function<void(int processed, int total)> progress;
        std::function<void()> finished;
    };

    ConfigDownload(Application& app, Listener listener);

    // Requests the list for the command ("envoyerCfg", "getImages") and processes it.
    void start(const std::string& command);

    XmlDocument maCfg;
    int iNbFichier = 0;
    int iNbFichierTraite = 0;
    std::string fichierCourant, cibleCourante, typeCourant;

private:
    void listeRecue(const ServiceAnswer& answer);
    void suivant();
    void fichierRecu(const std::string& localPath, bool ok, const std::string& body);

    Application& app_;
    Listener listener_;
    pugi::xml_node courant_;
    Alive alive_;
};

} // namespace pupitre
