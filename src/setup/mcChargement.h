#pragma once

#include "setup/ConfigDownload.h"
#include "setup/SetupScreen.h"
#include "shell/RootViews.h"

namespace pupitre {

namespace display {
class ProgressBar;
class TextField;
} // namespace display

// The download screen: a caption and a progress bar while the configuration (or the skin
// pictures) are copied into the private storage; then it moves the root on.
class mcChargement : public SetupScreen, public DownloadView {
public:
    explicit mcChargement(ScreenContext& app);

    void getConfig(const std::string& command, const std::string& captionKey) override;

    display::TextField* TxtChargementEnCours;
    // Driven by hand: 0 to the number of files, the file in progress by its share arrived.
    display::ProgressBar* aPb;
    ConfigDownload download;
    double progressValue() const;
    double progressMaximum() const;

private:
    void setProgress(int processed, int total, double current);
    void finish();
    static void finishDownload(ScreenContext& app);

};

} // namespace pupitre
