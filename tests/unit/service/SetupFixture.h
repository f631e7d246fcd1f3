/*
 * Runs a whole Panel on the scripted platform so that setup screens can be tested by touch and by
 * service answer. A test taps or swipes through finger, answers an open request with reply(), then
 * reads state() or an element found by its path.
 */
#pragma once

#include "TestPlatform.h"
#include "automation/Gestures.h"
#include "app/Panel.h"
#include "shell/Application.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

#include <gtest/gtest.h>

namespace pupitre::test {

inline const char* SetupCatalogue = R"(<Messages>
<Msg nom="MsgErrInternet" langue="fr">Pas de réseau</Msg>
<Msg nom="MsgErrIdentification" langue="fr">Identifiants refusés</Msg>
<Msg nom="MsgTerminalAbsent" langue="fr">Aucun terminal</Msg>
<Msg nom="fTxtKMembre" langue="fr">N° membre</Msg>
<Msg nom="fTxtConnexion" langue="fr">Connexion</Msg>
<Msg nom="fTxtConnexionDotDotDot" langue="fr">Connexion…</Msg>
<Msg nom="MsgMDPNonMemorise" langue="fr">Mot de passe non gardé</Msg>
<Msg nom="fTxtModeMultiRoom" langue="fr">Toutes les pièces</Msg>
<Msg nom="fTxtModeConnecte" langue="fr">Utiliser le service en ligne</Msg>
<Msg nom="fTxtModeDeconnecte" langue="fr">Télécharger une copie locale</Msg>
<Msg nom="ChargementProfilEnCours" langue="fr">Chargement de la configuration</Msg>
<Msg nom="MsgConseilAndroid" langue="fr">&lt;b&gt;Conseil&lt;/b&gt;</Msg>
</Messages>)";

// An application on the test platform, with the service answering from the test.
class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue is in place before start(), so texts can be looked up from the first
        // screen on. With nothing in storage, the application then stops at the language choice.
        app.globals.setFluxMsgXML(std::make_shared<pugi::xml_document>());
        app.globals.fluxMsgXML()->load_string(SetupCatalogue);
        app.start();
        platform.loopImpl.runPending();
    }
    std::string state() const { return std::string(rootStateName(app.root->currentState())); }
    mcRacine& root() { return *app.root; }
    display::Element* at(const std::string& path) { return app.stage.find(path); }
    // A failed assertion leaves only this helper; the test that called it goes on.
    void tap(const std::string& path) { ASSERT_TRUE(finger.tap(path)) << path; }
    // Answers the last open request whose URL holds the text.
    void reply(const std::string& urlPart, const std::string& body) {
        ASSERT_TRUE(platform.httpImpl.answer(urlPart, body)) << "no open request for " << urlPart;
        // Work that the answer queued, such as a write to the protected store, finishes here,
        // before the test looks at the result.
        platform.loopImpl.runPending();
    }
    std::string lastUrl() const { return platform.httpImpl.request(platform.httpImpl.count() - 1).url; }

    // Each member is built from the one before it, so this order must stay.
    TestPlatform platform;
    Panel app{platform, ApplicationSettings{"http://svc/app/"}};
    Gestures finger{app.stage};
};

} // namespace pupitre::test
