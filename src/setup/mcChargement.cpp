#include "setup/mcChargement.h"

#include "platform/display/ProgressBar.h"
#include "platform/display/TextField.h"
#include "shell/ScreenContext.h"
#include "shell/TextFieldOptions.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;

namespace {
constexpr double BarWidth = 760, BarHeight = 22, BarY = 400;
}

mcChargement::mcChargement(ScreenContext& app)
    : SetupScreen("clipChargement", app),
      download(app, {[this](int processed, int total, double current) { setProgress(processed, total, current); },
                     [this] { finish(); }}) {
    TxtChargementEnCours = addTextField(*this, {.name = "TxtChargementEnCours",
                                                .format = {.size = 26, .color = 0xFFFFFF, .align = Align::Center},
                                                .y = 320,
                                                .width = specificDevice::iWidthDevice,
                                                .height = 40});
    aPb = add<ProgressBar>("aPb");
    aPb->setSize(BarWidth, BarHeight);
    aPb->setPosition((specificDevice::iWidthDevice - BarWidth) / 2, BarY);
    aPb->setProgress(0, 0);
}

double mcChargement::progressValue() const { return aPb->value(); }
double mcChargement::progressMaximum() const { return aPb->maximum(); }

void mcChargement::getConfig(const std::string& command, const std::string& captionKey) {
    TxtChargementEnCours->setTextContent(app_.texts.getMsg(captionKey));
    download.start(command);
}

// A large file moves the bar while it arrives, so a long download never looks stuck.
void mcChargement::setProgress(int processed, int total, double current) {
    aPb->setProgress(processed + current, total);
}

void mcChargement::finish() {
    // The next state removes this screen: move on from a later turn of the loop, not from
    // inside the download's own call.
    app_.platform.loop().post([&app = app_] { finishDownload(app); });
}

void mcChargement::finishDownload(ScreenContext& app_) {
    Navigation& navigation = app_.navigation;
    if (navigation.currentState() == RootState::ChargementProfil) {
        // The skin pictures are in: the configuration download that may follow fetches each
        // file once, without them.
        app_.session.setChargerSkin(false);
        navigation.gotoEtat(RootState::ChoixMode);
        return;
    }
    // The service may now remove the files it prepared; its answer is not awaited.
    app_.requests.send(
        {.endpoint = "CfgLocale.php", .command = "supprFichiersCfg", .base = ServiceRequests::Base::SiteDistant},
        [](const ServiceAnswer&) {});
    app_.session.setCfgLocale("1");
    app_.session.setSiteURL(app_.session.siteLocal());
    navigation.gotoEtat(RootState::ChoixSalle);
}

} // namespace pupitre
