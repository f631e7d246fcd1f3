#pragma once

#include "shell/mcBoutonInterface.h"

#include <string>

namespace pupitre {

// An activity button, the same on the home screen and in the single-remote view: its label in
// the caption zone named by `PosH`, a personalised picture when `EstPrs` is "1", and the
// activity record it stands for.
class ActivityButton : public mcBoutonInterface {
public:
    static constexpr const char* Skin = "mcBtnActivite";

    ActivityButton(ScreenContext& app, const pugi::xml_node& activity);

    // Sets the button up; with the click flag it selects itself once its picture has loaded.
    void load(bool click, bool selected, FinChargementListener* notify);
    // The activity starts by itself while the application is starting ("ChrgAuto").
    bool startsByItself() const;

    std::string KCategorie1, KCategorie2;
    XmlDocument ProprietesXML; // the whole `Activite` record
    pugi::xml_node activityRecord() const { return ProprietesXML->document_element(); }
};

} // namespace pupitre
