#include "remote/mcTelecommandes.h"

#include "remote/mcTelco.h"
#include "shell/Application.h"
#include "shell/specificDevice.h"

namespace pupitre {

using sd = specificDevice;

std::vector<mcTelecommandes::Slot> mcTelecommandes::slotsFor(const std::string& KCategorie1,
                                                             const std::string& KCategorie2,
                                                             const std::string& KCategorie3) {
    std::vector<Slot> slots{{"clipKCategorie1", KCategorie1, sd::iPosXmcKCategorie1}};
    if (KCategorie2 != KCategorie1) {
        slots.push_back({"clipKCategorie2", KCategorie2, sd::iPosXmcKCategorie2});
        if (KCategorie3 != KCategorie2) slots.push_back({"clipKCategorie3", KCategorie3, sd::iPosXmcKCategorie3});
    } else {
        slots.push_back({"clipKCategorie3", KCategorie3, sd::iPosXmcKCategorie2});
    }
    return slots;
}

double mcTelecommandes::restingX(const std::string& name, bool withRemote2) {
    if (name == "clipKCategorie1") return sd::iPosXmcKCategorie1;
    if (name == "clipKCategorie2") return sd::iPosXmcKCategorie2;
    return withRemote2 ? sd::iPosXmcKCategorie3 : sd::iPosXmcKCategorie2;
}

mcTelecommandes::mcTelecommandes(Application& app) : FrontScreen("clipTelecommandes"), app_(app) { afficheMateriels(); }

void mcTelecommandes::afficher(bool) { setVisible(true); }
void mcTelecommandes::masquer() { setVisible(false); }

void mcTelecommandes::afficheMateriels() {
    Globals& g = app_.globals;
    for (const Slot& slot : slotsFor(g.KCategorie1, g.KCategorie2, g.KCategorie3)) {
        auto* remote = add<mcTelco>(app_, *this, slot.name, slot.category);
        remote->setPosition(slot.x, 0);
        if (slot.name == "clipKCategorie1") clipKCategorie1 = remote;
        else if (slot.name == "clipKCategorie2") clipKCategorie2 = remote;
        else clipKCategorie3 = remote;
    }
}

void mcTelecommandes::configurer(const std::string& name, bool on) {
    for (mcTelco* remote : {clipKCategorie1, clipKCategorie2, clipKCategorie3}) {
        if (!remote) continue;
        if (on) {
            // The edited remote makes room on its left for the editing panels.
            bool edited = remote->name() == name;
            remote->setVisible(edited);
            if (edited) remote->setX(sd::iPosXmcKCategorie3);
        } else {
            remote->setX(restingX(remote->name(), clipKCategorie2 != nullptr));
            remote->setVisible(true);
        }
    }
}

} // namespace pupitre
