#include "remote/ActivityButton.h"

namespace pupitre {

ActivityButton::ActivityButton(ScreenContext& app, const pugi::xml_node& activite) : mcBoutonInterface(app) {
    ProprietesXML = std::make_shared<pugi::xml_document>();
    ProprietesXML->append_copy(activite);
    KCategorie1 = activite.child_value("KCtgr1");
    KCategorie2 = activite.child_value("KCtgr2");
}

bool ActivityButton::startsByItself() const { return std::string(activityRecord().child_value("ChrgAuto")) == "1"; }

void ActivityButton::load(bool click, bool selected, FinChargementListener* notify) {
    pugi::xml_node a = activityRecord();
    std::string key = a.child_value("KThmtq");
    if (std::string(a.child_value("EstPrs")) == "1") suffixeImg = "_" + key;
    std::vector<std::string> captions(3);
    std::string zone = a.child_value("PosH");
    if (zone == "1" || zone == "2" || zone == "3") captions[std::size_t(zone[0] - '1')] = a.child_value("LActvt");
    // The screen repeats the click itself should the picture fail to load.
    if (click) setText("clic", "1");
    chargeSkin(Skin, {.captions = captions, .notify = notify, .selected = selected, .click = click});
    setName("Activite_" + key);
}

} // namespace pupitre
