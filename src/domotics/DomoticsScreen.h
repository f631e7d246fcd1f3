#pragma once

#include "platform/Alive.h"
#include "service/ServiceAnswer.h"
#include "shell/FrontScreen.h"
#include "shell/mcBoutonInterface.h"

#include <optional>
#include <string>

namespace pupitre {

class Application;

// What the two home-automation screens share: the background, the opening rule, the room row
// and the room choice. Each screen loads its own documents for the current room (`charge`).
class DomoticsScreen : public FrontScreen, public FinChargementListener {
public:
    DomoticsScreen(Application& app, std::string name, std::string backgroundSkin);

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

protected:
    // Requests the documents of the current room (SalleCourante becomes KSalle).
    virtual void charge() = 0;
    // A scene button's picture has loaded.
    virtual void buttonLoaded(mcBoutonInterface&) {}

    // Sends a request for the room; the answer is handed on only while the room is still the
    // screen's room (an answer for a room the user has left is dropped), a failure is dropped.
    void requestForRoom(const std::string& endpoint, const std::string& command, const std::string& localFile,
                        const std::string& room, std::function<void(const ServiceAnswer&)> use);
    // Shows a `Msg` answer's catalogue text; true when the answer was one.
    bool showsMessage(const ServiceAnswer& answer);
    // The home-automation menu bar reloads the room's sequences, when it exists.
    void reloadMenuSequences();
    // Drawn: the screen shows, unless the user has moved to another screen meanwhile.
    void appear();

    Application& app_;
    Alive alive_;

private:
    std::string backgroundSkin_;
};

} // namespace pupitre
