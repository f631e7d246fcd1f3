#pragma once

#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "service/ServiceAnswer.h"
#include "shell/LatestRequest.h"
#include "shell/RootViews.h"

#include <string>

namespace pupitre {

struct ScreenContext;
class mcBoutonInterface;

// The home-automation menu bar: the way to the module groups and the lighting scenes, and the
// current room's three home-automation master sequences.
class mcSequencesDOM : public display::Element, public DomMenuView, public DomRoomChangeView {
public:
    explicit mcSequencesDOM(ScreenContext& app);

    // Loads the current room's master sequences (at every room change).
    void chargeSequenceDom() override;
    void deSelTitre() override;
    void selBtn(mcBoutonInterface* element);
    void deSelBtn(mcBoutonInterface* element);

    void DomotiqueSel(mcBoutonInterface& released);
    void FutronixSel(mcBoutonInterface& released);
    // Releases on the sequence buttons 1 to 3.
    void seqSel(int number, mcBoutonInterface& button);

    XmlDocument mesSequencesDom;
    mcBoutonInterface* mcBtnDomotique = nullptr;
    mcBoutonInterface* mcBtnDom = nullptr;
    mcBoutonInterface* mcBtnFutronix = nullptr;
    mcBoutonInterface* mcBtnSequence[3] = {nullptr, nullptr, nullptr};

private:
    void released(const std::string& name);
    void sequencesArrived(const ServiceAnswer& answer);
    std::vector<pugi::xml_node> sequencesOfType(int number) const;
    void openScreen(display::Element* screen, mcBoutonInterface& released);

    ScreenContext& app_;
    LatestRequest request_;
    Alive alive_;
};

} // namespace pupitre
