/*
 * Runs the opening, room choice and loading that the home-automation screens have in common.
 * Opening compares the session's room with SalleCourante; when they differ the room row is rebuilt
 * and the subclass's loadCurrentRoom leads to loadRoom, which fetches two documents in turn, hands
 * them to keepFirst and keepSecond, then draws and shows the screen. Tapping a room button takes
 * the same path through salleSelect. SalleCourante ties this together: it decides whether opening
 * must load, and answers for another room are dropped.
 */
#include "domotics/DomoticsScreen.h"

#include "platform/DocumentFlag.h"
#include "platform/display/TextField.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/SkinnedButton.h"
#include "shell/TextFieldOptions.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;

namespace {
constexpr std::uint32_t EmptyTextColour = 0xB8C0CC;
}

DomoticsScreen::DomoticsScreen(ScreenContext& app, std::string name, std::string backgroundSkin)
    : FrontScreen(std::move(name)), app_(app), backgroundSkin_(std::move(backgroundSkin)) {}

void DomoticsScreen::afficher(bool) {
    // Built on the first opening and put at index 0, ahead of the screen's other children. It must
    // exist before afficheSalles, which reads its padding to place the room row.
    if (!clipSkinFond) {
        clipSkinFond = static_cast<mcBoutonInterface*>(addChildAt(std::make_unique<mcBoutonInterface>(app_), 0));
        clipSkinFond->chargeSkin(backgroundSkin_);
        clipSkinFond->setName("clipSkinFond");
    }
    bool home = app_.navigation.currentState() == RootState::AffichageModules;
    // Opened from the home screen as from a remote, the screen always offers the way home.
    app_.navigation.showHomeButton(true);
    // Before the first load SalleCourante is empty, and an empty optional differs from any string,
    // even an empty room key, so the first opening takes this branch.
    if (SalleCourante != app_.session.KSalle()) {
        afficheSalles();
        // On the home state the current room's button loads the room when it selects itself.
        if (!home) loadCurrentRoom();
    } else {
        setVisible(true);
    }
    if (Element* row = mcSalles.get()) row->setVisible(home);
}

void DomoticsScreen::masquer() { setVisible(false); }

void DomoticsScreen::afficheSalles() {
    if (Element* old = mcSalles.get()) old->removeFromParent();
    auto* row = add<Element>("mcSalles");
    row->setPosition(clipSkinFond->getPadG() + 4, specificDevice::iPosYSalles);
    mcSalles = ElementRef(row);
    salleCourante = ElementRef();
    pugi::xml_node rooms = app_.session.ListeSalles() ? app_.session.ListeSalles()->document_element() : pugi::xml_node();
    auto roomButton = [&](const std::string& key, const std::string& label, const std::string& node) {
        bool current = key == app_.session.KSalle();
        auto* b = addButton(app_, *row,
                            {.name = "Salle_" + key,
                             .skin = "mcBtnSalle",
                             .captions = {label},
                             .notify = this,
                             .click = current});
        b->setOnTap([this, b] { salleSelect(*b); });
        // Marks the button that echecChargement must release by itself if its picture fails.
        if (current) b->setText("clic", std::string(DocumentFlag::Set));
        b->setText("KSalle", key);
        b->setText("LSalle", label);
        b->setText("monXMLNode", node);
        return b;
    };
    // A locked room gets one hidden button: it offers no choice, yet carries the room's key and
    // label like the others. If no Salle matches, the null node gives an empty label.
    if (app_.session.bRoomLocked()) {
        pugi::xml_node room;
        for (pugi::xml_node roomNode : rooms.children("Salle"))
            if (app_.session.KSalle() == roomNode.child_value("KElement")) room = roomNode;
        roomButton(app_.session.KSalle(), room.child_value("LElement"), app_.session.KSalle())->setVisible(false);
        return;
    }
    double x = 0, y = 0;
    int index = 0;
    for (pugi::xml_node roomNode : rooms.children("Salle")) {
        mcBoutonInterface* b = roomButton(roomNode.child_value("KElement"), roomNode.child_value("LElement"), std::to_string(index++));
        b->setPosition(x, y);
        double w = b->getWidth(), h = b->getHeight();
        x += w + 2;
        // The next button is assumed to be as wide as this one. With 200 wide buttons on a 1280
        // wide screen, the sixth sits at 1010 and leaves x at 1212; 1212 + 202 passes 1280, so the
        // seventh starts a new row.
        if (x + w + 2 > specificDevice::iWidthDevice) {
            x = 0;
            y += h + 2;
        }
    }
}

void DomoticsScreen::salleSelect(mcBoutonInterface& button) {
    // Off before on, so that tapping the room already chosen leaves its caption lit.
    if (auto* old = dynamic_cast<mcBoutonInterface*>(salleCourante.get())) old->texteOff(1);
    salleCourante = ElementRef(&button);
    button.texteOn(1);
    // The session takes the new room before anything reloads, because loadRoom reads the room from
    // KSalle.
    app_.session.setKSalle(button.text("KSalle"));
    app_.session.setLSalle(button.text("LSalle"));
    reloadMenuSequences();
    if (AvRoomChangeView* bar = app_.navigation.avRoomChange()) bar->surChangementDeSalle();
    loadCurrentRoom();
    button.setAlpha(1);
}

void DomoticsScreen::finChargement(mcBoutonInterface& element) { buttonLoaded(element); }

// A room button whose picture cannot be loaded still selects its room.
void DomoticsScreen::echecChargement(mcBoutonInterface& element) {
    if (DocumentFlag::isSet(element.text("clic"))) (void)element.dispatch(EventType::Release);
}

void DomoticsScreen::loadRoom(const RoomDocument& first, const RoomDocument& second) {
    std::string room = app_.session.KSalle();
    // Set before the first request, since requestForRoom compares the room of each answer with it.
    SalleCourante = room;
    requestForRoom(first, room, [this, second, room](const ServiceAnswer& answer) {
        keepFirst(answer.document);
        if (showsMessage(answer)) return;
        requestForRoom(second, room, [this](const ServiceAnswer& answer) {
            keepSecond(answer.document);
            if (showsMessage(answer)) return;
            reloadMenuSequences();
            draw();
            showEmptyNotice();
            // Drawn: the screen shows, unless the user has moved to another screen meanwhile.
            if (app_.navigation.ModuleCourant().get() == this) setVisible(true);
        });
    });
}

void DomoticsScreen::requestForRoom(const RoomDocument& document, const std::string& room,
                                    std::function<void(const ServiceAnswer&)> use) {
    app_.requests.send({document.endpoint, document.command, {}, document.localFilePrefix + room + ".xml"},
                       alive_.wrap([this, room, use = std::move(use)](const ServiceAnswer& answer) {
                           // If room 3 is requested and the user picks room 5 before the first
                           // answer, SalleCourante is already 5 and the answer for 3 is dropped;
                           // as use is not called, the second document of room 3 is not requested
                           // either.
                           if (!answer.ok || room != SalleCourante) return;
                           use(answer);
                       }));
}

bool DomoticsScreen::showsMessage(const ServiceAnswer& answer) {
    return !usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = std::nullopt});
}

void DomoticsScreen::showEmptyNotice() {
    // The old notice goes first, so a redraw does not stack two and a room with something to show
    // ends with none.
    if (Element* old = TxtVide.get()) old->removeFromParent();
    TxtVide = ElementRef();
    if (!nothingToShow()) return;
    auto* notice = addTextField(*this, {.name = "TxtVide",
                                        .text = app_.texts.getMsg(emptyTextKey()),
                                        .format = {.size = 22, .color = EmptyTextColour, .align = Align::Center},
                                        .y = (specificDevice::iHeightTelco - 40) / 2.0,
                                        .width = specificDevice::iWidthDevice,
                                        .height = 40,
                                        .passive = true});
    TxtVide = ElementRef(notice);
}

void DomoticsScreen::reloadMenuSequences() {
    if (DomRoomChangeView* bar = app_.navigation.domRoomChange()) bar->chargeSequenceDom();
}

} // namespace pupitre
