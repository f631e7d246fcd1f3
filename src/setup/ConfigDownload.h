#pragma once

#include "platform/Alive.h"
#include "platform/Http.h"
#include "service/ServiceAnswer.h"
#include "service/StagedCopy.h"

#include <functional>
#include <memory>
#include <string>

namespace pupitre {

struct ScreenContext;

// Copies the files that the configuration file list names from the service into the private
// storage, strictly one after another. Every file is checked (DownloadCheck) and kept in the
// staging folder; only when every file of the list has arrived whole does the staged copy
// replace the local one, in one step (StagedCopy). A file that fails, or fails its check, ends
// the download: the network message leads back to the sign-in, from where the user can try
// again, and the local copy stays as it was.
class ConfigDownload {
public:
    struct Listener {
        // Files done, files in all, and the share of the file in progress that has arrived
        // (0 to 1).
        std::function<void(int processed, int total, double current)> progress;
        std::function<void()> finished;
    };

    ConfigDownload(ScreenContext& app, Listener listener);

    // Requests the list for the command ("envoyerCfg", "getImages") and processes it.
    void start(const std::string& command);

    XmlDocument maCfg;
    int iNbFichier = 0;
    int iNbFichierTraite = 0;
    std::string fichierCourant, cibleCourante, typeCourant;

private:
    void listArrived(const ServiceAnswer& answer);
    void nextFile();
    void fileReceived(const std::string& localPath, const HttpResult& result);
    void advance();
    void fail(const std::string& why);

    ScreenContext& app_;
    Listener listener_;
    std::unique_ptr<StagedCopy> staging_;
    pugi::xml_node entry_;
    Alive alive_;
};

} // namespace pupitre
