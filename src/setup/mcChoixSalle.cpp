#include "setup/mcChoixSalle.h"

#include "setup/OutlinedButton.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/specificDevice.h"

namespace pupitre {

mcChoixSalle::mcChoixSalle(ScreenContext& app) : SetupScreen("clipChoixSalle", app) {
    BtnMultiRoom = add<OutlinedButton>("BtnMultiRoom", app.texts.getMsg("fTxtModeMultiRoom"), [this] { choixMultiRoom(); });
    BtnMultiRoom->setPosition((specificDevice::iWidthDevice - OutlinedButton::Width) / 2, 140);
    BtnMultiRoom->setVisible(false);
    app.requests.send({.endpoint = "Salle.php", .command = "fgetAll", .localFile = "salle.xml"},
                      alive_.wrap([this](const ServiceAnswer& answer) { roomsReceived(answer); }));
}

void mcChoixSalle::roomsReceived(const ServiceAnswer& answer) {
    // The room list is the first request of a start from the local store: a `Msg` answer there
    // (a stored identity the service refuses, for instance a password the protected store could
    // not keep) shows the refusal and leads to the sign-in screen, the member key and user name
    // filled in, instead of an empty home screen.
    if (!usableAnswer(app_, answer, {.msg = AnswerRules::Msg::Show, .msgTarget = RootState::Connexion})) return;
    app_.session.setListeSalles(answer.document);
    std::vector<pugi::xml_node> rooms;
    for (pugi::xml_node room : answer.root().children("Salle")) rooms.push_back(room);
    if (rooms.size() <= 1) {
        app_.session.setRoomLocked(true);
        // The member's only room is the room, whatever its key: room "1" of the profile may not
        // exist at all.
        if (rooms.size() == 1) {
            app_.session.setKSalle(rooms.front().child_value("KElement"));
            app_.session.setLSalle(rooms.front().child_value("LElement"));
        }
        app_.navigation.gotoEtat(RootState::ChargementEmetteur);
        return;
    }
    BtnMultiRoom->setVisible(true);
    std::vector<display::Element*> buttons;
    for (pugi::xml_node room : rooms) {
        std::string key = room.child_value("KElement"), label = room.child_value("LElement");
        buttons.push_back(add<OutlinedButton>("Salle_" + key, label, [this, key, label] { LockOnRoom(key, label); }));
    }
    layoutInPages(buttons, 140 + OutlinedButton::Height + 2 * Gap);
}

void mcChoixSalle::LockOnRoom(const std::string& key, const std::string& label) {
    app_.session.setRoomLocked(true);
    app_.session.setKSalle(key);
    app_.session.setLSalle(label);
    app_.navigation.gotoEtat(RootState::ChargementEmetteur);
}

void mcChoixSalle::choixMultiRoom() {
    app_.session.setRoomLocked(false);
    app_.navigation.gotoEtat(RootState::ChargementEmetteur);
}

} // namespace pupitre
