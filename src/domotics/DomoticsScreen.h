#pragma once

#include "platform/Alive.h"
#include "service/ServiceAnswer.h"
#include "shell/FrontScreen.h"
#include "shell/mcBoutonInterface.h"

#include <optional>
#include <string>

namespace pupitre {

struct ScreenContext;

// What the two home-automation screens share: the background, the opening rule, the room row
// and the room choice. Each screen loads its own documents for the current room (`loadCurrentRoom`).
class DomoticsScreen : public FrontScreen, public FinChargementListener {
public:
    DomoticsScreen(ScreenContext& app, std::string name, std::string backgroundSkin);

    // Opens the screen: a room not loaded yet rebuilds the room row and loads (the screen shows
    // once drawn); otherwise it shows at once. The room row shows only on the home state.
    void afficher(bool flag) override;
    void masquer() override;
    void afficheSalles();
    void salleSelect(mcBoutonInterface& button);

    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override;

    // The room whose documents were last requested; none before the first load.
    std::optional<std::string> SalleCourante;
    mcBoutonInterface* clipSkinFond = nullptr;
    display::ElementRef mcSalles, salleCourante;
    // The notice of a room with nothing to show, while shown.
    display::ElementRef TxtVide;

protected:
    // Requests the documents of the current room (SalleCourante becomes KSalle).
    virtual void loadCurrentRoom() = 0;
    // A scene button's picture has loaded.
    virtual void buttonLoaded(mcBoutonInterface&) {}

    // One of the two documents a screen loads for a room.
    struct RoomDocument {
        std::string endpoint, command, localFilePrefix; // the local file is prefix + room + ".xml"
    };
    // Requests the current room's two documents one after the other (SalleCourante becomes the
    // room). Each answer is kept (keepFirst, keepSecond); a `Msg` answer shows its message and
    // stops; once both have arrived the menu bar reloads the room's sequences, the screen draws
    // and shows. An answer for a room the user has left meanwhile, or a failure, is dropped.
    void loadRoom(const RoomDocument& first, const RoomDocument& second);
    virtual void keepFirst(const XmlDocument& document) = 0;
    virtual void keepSecond(const XmlDocument& document) = 0;
    virtual void draw() = 0;
    // Nothing drawn for the room: the screen says so with this catalogue text instead.
    virtual bool nothingToShow() const = 0;
    virtual const char* emptyTextKey() const = 0;

    ScreenContext& app_;
    Alive alive_;

private:
    void requestForRoom(const RoomDocument& document, const std::string& room,
                        std::function<void(const ServiceAnswer&)> use);
    bool showsMessage(const ServiceAnswer& answer);
    void showEmptyNotice();
    void reloadMenuSequences();

    std::string backgroundSkin_;
};

} // namespace pupitre
