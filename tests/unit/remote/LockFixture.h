#pragma once

#include "EquipmentRemoteFixture.h"
#include "app/SodiumPinHasher.h"
#include "remote/mcInterfaceTI.h"
#include "remote/mcTelcoIndiv.h"

#include <string>

namespace pupitre::test {

// The home screen and the individual remote of a terminal whose settings the test extends: the
// editing lock's PIN and the screen saver's delay.
class LockTest : public EquipmentRemoteTest {
protected:
    static constexpr const char* Pin = "2468";
    static constexpr const char* Dialog = "mcRacine/mcCodeVerrou/";
    static constexpr const char* Home = "mcRacine/clipAccueil/";
    static constexpr const char* Screen = "mcRacine/clipTelcoIndiv/";
    static constexpr const char* Remote = "mcRacine/clipTelcoIndiv/clipTelcoIndiv/";

    void SetUp() override {
        RemoteTest::SetUp();
        setUpHome("3", R"(<M><Salle KSll="1">
<Mtrl KMtrl="6"><KMtrl>6</KMtrl><KCtgr>20</KCtgr><LCtgr>Box</LCtgr><LMrqu>Apple</LMrqu><LMtrl>TV 4K</LMtrl><PltPr>28</PltPr><URL>127.0.0.1:9000</URL></Mtrl>
</Salle></M>)");
        // No return home while the clock runs, unless a test asks for it.
        setting("CptAccueil", "-1");
        pugi::xml_node catalogue = app.globals.fluxMsgXML()->document_element();
        for (auto [key, text] : {std::pair{"fTxtCodeVerrou", "Code de verrouillage"}, {"fTxtCodeFaux", "Code incorrect"},
                                 {"fTxtVerrouAttente", "Réessayez dans %1 s"}, {"fTxtEffacer", "Effacer"},
                                 {"fTxtValider", "OK"}, {"fTxtAnnuler", "Annuler"}}) {
            pugi::xml_node msg = catalogue.append_child("Msg");
            msg.append_attribute("nom") = key;
            msg.append_attribute("langue") = "fr";
            msg.text().set(text);
        }
    }

    void setting(const char* name, const std::string& value) {
        pugi::xml_node terminal = app.globals.TerminalXML()->document_element();
        terminal.remove_child(name);
        terminal.append_child(name).text().set(value.c_str());
    }
    // Hashed with the smallest work factors: a check reads them from the hash and stays quick.
    void setPin(const std::string& pin) { setting("PINVerrou", SodiumPinHasher(SodiumPinHasher::minimal()).hash(pin)); }

    void typePin(const std::string& pin) {
        for (char c : pin) tap(Dialog + std::string("BtnChiffre") + c);
        tap(Dialog + std::string("BtnValider"));
    }
    bool dialogShown() { return at("mcRacine/mcCodeVerrou") != nullptr; }
    std::string dialogMessage() {
        auto* t = dynamic_cast<display::TextField*>(at(Dialog + std::string("TxtMessage")));
        return t ? t->textContent() : "<none>";
    }

    mcInterfaceTI* individualScreen() { return dynamic_cast<mcInterfaceTI*>(app.root->clipTelcoIndiv.get()); }
    mcTelcoIndiv* individualRemote() { return individualScreen() ? individualScreen()->clipTelcoIndiv : nullptr; }
    // The individual remote of equipment 6 in front, its page drawn.
    void showIndividualRemote() {
        Navigation& navigation = app.navigation;
        if (FrontScreen* front = navigation.moduleCourant(); front && front != individualScreen()) front->masquer();
        navigation.setFront(display::ElementRef(individualScreen()));
        individualScreen()->afficher(true);
        platform.loopImpl.runPending();
        tap(Screen + std::string("mcListeMateriel/6"));
        answerPages("6", {0});
    }
    void goHome() {
        app.root->gotoAccueil();
        platform.loopImpl.runPending();
    }
};

} // namespace pupitre::test
