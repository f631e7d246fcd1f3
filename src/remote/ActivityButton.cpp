#include "platform/DocumentFlag.h"
#include "remote/ActivityButton.h"

namespace pupitre {

ActivityButton::ActivityButton(ScreenContext& app, const pugi::xml_node& activity) : mcBoutonInterface(app) {
    ProprietesXML = std::make_shared<pugi::xml_document>();
    ProprietesXML->append_copy(activity);
    KCategorie1 = activity.child_value("KCtgr1");
    KCategorie2 = activity.child_value("KCtgr2");
}

bool ActivityButton::startsByItself() const { return DocumentFlag::isSet(activityRecord().child_value("ChrgAuto")); }

void ActivityButton::load(bool click, bool selected, FinChargementListener* notify) {
    pugi::xml_node a = activityRecord();
    std::string key = a.child_value("KThmtq");
    if (DocumentFlag::isSet(a.child_value("EstPrs"))) suffixeImg = "_" + key;
    std::vector<std::string> captions(3);
    // `PosH` numbers the zone of the label from 1; the other zones stay empty.
    std::string zone = a.child_value("PosH");
    for (std::size_t n = 0; n < captions.size(); ++n)
        if (zone == std::to_string(n + 1)) captions[n] = a.child_value("LActvt");
    // The screen repeats the click itself should the picture fail to load.
    if (click) setText("clic", std::string(DocumentFlag::Set));
    chargeSkin(Skin, {.captions = captions, .notify = notify, .selected = selected, .click = click});
    setName("Activite_" + key);
}

} // namespace pupitre
