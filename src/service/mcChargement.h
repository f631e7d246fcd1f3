#pragma once

#include "service/ConfigDownload.h"
#include "service/SetupScreen.h"
#include "shell/RootViews.h"

namespace pupitre {

namespace display {
class RectElement;
class TextField;
} // namespace display

// The download screen: a caption and a progress bar while the configuration (or the skin
// pictures) are copied into the private storage; then it moves the root on.
class mcChargement : public SetupScreen, public DownloadView {
public:
    explicit mcChargement(Application& app);

    void getConfig(const std::string& command, const std::string& captionKey) override;

    display::TextField* TxtChargementEnCours;
    ConfigDownload download;
    // The progress bar, driven by hand: 0 to the number of files.
    double progressValue() const { return value_; }
    double progressMaximum() const { return maximum_; }

private:
    void setProgress(int processed, int total);
    void finish();
    static void finishDownload(Application& app);

    display::RectElement* barFill_;
    double value_ = 0, maximum_ = 0;
};

} // namespace pupitre
