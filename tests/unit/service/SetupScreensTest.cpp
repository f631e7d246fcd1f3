/*
 * Walks the setup screens from language and sign-in through terminal, mode and room choice,
 * checking the state reached, the globals, the stored files and the requests still open. Entering
 * Connexion asks for msg.xml, so tests answer that request before they use the fields. A shown
 * message holds the flow for 5000 ms of the scripted clock, which the tests advance by hand.
 * Screens are replaced when the state changes, so a pointer into one is fetched again after a
 * return. Two tests start a second Panel on the same platform to play the next start of the
 * program.
 */
#include "SetupFixture.h"
#include "engine/Emetteur.h"
#include "platform/display/TextField.h"
#include "platform/display/Stage.h"
#include "app/Panel.h"
#include "setup/OutlinedButton.h"
#include "setup/SetupScreen.h"
#include "platform/display/RectElement.h"
#include "setup/mcConnexion.h"
#include "support/EngineProbe.h"

using namespace pupitre;

class SetupScreens : public test::SetupTest {};

TEST_F(SetupScreens, LanguageChoiceLeadsToSignIn) {
    ASSERT_EQ(state(), "ChoixLangue");
    tap("mcRacine/clipLangue/mcLangueEN");
    EXPECT_EQ(app.globals.curLangue(), "en");
    EXPECT_EQ(state(), "Connexion");
    // The screen just left is released, not merely hidden, so its pointer is empty.
    EXPECT_FALSE(root().clipLangue);
}

TEST_F(SetupScreens, SignInStoresThePasswordOnlyInTheProtectedStore) {
    tap("mcRacine/clipLangue/mcLangueFR");
    reply("http://svc/app/msg.xml", test::SetupCatalogue);
    auto* screen = dynamic_cast<mcConnexion*>(root().clipConnexion.get());
    ASSERT_TRUE(screen && screen->visible());
    EXPECT_TRUE(screen->TxtMDP->masked());
    screen->TxtKMembre->setTextContent("12");
    screen->TxtPseudo->setTextContent("marie");
    // The & and = make the encoding visible in each place: p%26w%3D1 in the URL, p&amp;w=1 in XML,
    // and the plain text again in the protected store and in memory.
    screen->TxtMDP->setTextContent("p&w=1");
    tap("mcRacine/clipConnexion/mcConnexion");
    // The URL is compared only up to &var=, because what follows is the clock value, which this
    // fixture does not set.
    EXPECT_EQ(lastUrl().substr(0, lastUrl().find("&var=")),
              "http://svc/app/Membre.php?Cmde=getInfo&KMembre=12&Pseudo=marie&MDP=p%26w%3D1");
    reply("Membre.php?Cmde=getInfo",
          "<Membre><KMembre>12</KMembre><Pseudo>marie</Pseudo><MDP>p&amp;w=1</MDP><Langue>fr</Langue></Membre>");
    EXPECT_EQ(state(), "ChoixTerminal");
    EXPECT_EQ(platform.secureImpl.secrets[app.globals.passwordEntry("12")], "p&w=1");
    EXPECT_EQ(app.globals.MDP(), "p&w=1");
    // The profile in the answer names no room, so the room key is 1.
    EXPECT_EQ(app.globals.KSalle(), "1");
    // The search uses the escaped form, since that is how this password would stand in a stored
    // XML file. The next check shows that the profile was in fact written, so the loop did not
    // pass for want of files.
    for (const auto& [path, bytes] : platform.storageImpl.files())
        EXPECT_EQ(bytes.find("p&amp;w=1"), std::string::npos) << path;
    EXPECT_NE(platform.storageImpl.files().at("profil.xml").find("<Pseudo>marie</Pseudo>"), std::string::npos);
}

// The gateway password of the profile reaches the protected store only, and the engine reads
// it from there when the gateway sends its nonce.
TEST_F(SetupScreens, GatewayPasswordOfTheProfileAnswersTheGatewayFromTheProtectedStore) {
    tap("mcRacine/clipLangue/mcLangueFR");
    reply("msg.xml", test::SetupCatalogue);
    auto* screen = dynamic_cast<mcConnexion*>(root().clipConnexion.get());
    screen->TxtKMembre->setTextContent("12");
    screen->TxtPseudo->setTextContent("marie");
    tap("mcRacine/clipConnexion/mcConnexion");
    // The gateway's address and password come with the member profile; the loop below makes sure
    // that 12345 reaches no stored file.
    reply("getInfo", "<Membre><KMembre>12</KMembre><Pseudo>marie</Pseudo><Langue>fr</Langue>"
                     "<ServeurOWNIP>10.0.0.13</ServeurOWNIP><ServeurOWNPort>20000</ServeurOWNPort>"
                     "<ServeurOWNMDP>12345</ServeurOWNMDP></Membre>");
    EXPECT_EQ(state(), "ChoixTerminal");
    EXPECT_EQ(platform.secureImpl.secrets[app.globals.gatewayPasswordEntry("12")], "12345");
    for (const auto& [path, bytes] : platform.storageImpl.files()) EXPECT_EQ(bytes.find("12345"), std::string::npos) << path;

    std::size_t own = platform.tcpConnections.size() - 1; // the engine's last connection
    // The command is given before the gateway has accepted the connection. It has to wait for the
    // handshake and comes out as the third write.
    EngineProbe::own(app.emetteur).sendCommande("*1*1*11##");
    test::ScriptedTcp& gateway = platform.tcp(own);
    // The address is the one in the profile, so the engine has taken up the new settings by now.
    ASSERT_EQ(gateway.log()->host, "10.0.0.13");
    gateway.acceptConnection();
    gateway.receive("*#*1##");
    gateway.receive("*#603356072##");
    // The password comes from the protected store, which answers on a loop turn, so the loop runs
    // between the nonce and the gateway's next message.
    platform.loopImpl.runPending();
    gateway.receive("*#*1##");
    // The order matters as much as the content. The second write is worked out from the nonce
    // 603356072 and the password 12345, so another password, or none, would give another number;
    // the waiting command follows only after it.
    EXPECT_EQ(gateway.log()->writes, (std::vector<std::string>{"*99*0##", "*#25280520##", "*1*1*11##"}));
}

// The keyboard of a new user: the member key has the focus when the screen opens, Enter in the
// password signs in, and the button says so until the answer and the protected store have spoken.
TEST_F(SetupScreens, SignInFromTheKeyboard) {
    tap("mcRacine/clipLangue/mcLangueFR");
    reply("http://svc/app/msg.xml", test::SetupCatalogue);
    auto* screen = dynamic_cast<mcConnexion*>(root().clipConnexion.get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(app.stage.focus(), screen->TxtKMembre);
    // Text goes to the focused field and Tab moves on in the order member key, user name,
    // password. The URL below therefore also checks the tab order: a wrong one would put marie or
    // pw under another key.
    app.stage.typeText("12");
    app.stage.keyPress(display::Stage::Key::Tab);
    app.stage.typeText("marie");
    app.stage.keyPress(display::Stage::Key::Tab);
    app.stage.typeText("pw");
    app.stage.keyPress(display::Stage::Key::Enter);
    EXPECT_EQ(lastUrl().substr(0, lastUrl().find("&var=")),
              "http://svc/app/Membre.php?Cmde=getInfo&KMembre=12&Pseudo=marie&MDP=pw");
    auto* button = dynamic_cast<OutlinedButton*>(screen->getChildByName("mcConnexion"));
    EXPECT_EQ(button->caption(), "Connexion…");
    // The answer is given directly instead of through reply(), which would also run the loop and
    // hide the moment between the service's answer and the store's. In that moment the state must
    // still be Connexion and the button must still show its waiting caption.
    ASSERT_TRUE(platform.httpImpl.answer("getInfo", "<Membre><KMembre>12</KMembre><Pseudo>marie</Pseudo></Membre>"));
    EXPECT_EQ(state(), "Connexion") << "the protected store has not answered yet";
    EXPECT_EQ(button->caption(), "Connexion…");
    // The store's answer arrives on this turn, and only then does the flow go on.
    platform.loopImpl.runPending();
    EXPECT_EQ(state(), "ChoixTerminal");
}

// A refusal gives the button its caption back and does not keep the refused password; the
// fields all read from the left and the labels take the language's colon.
TEST_F(SetupScreens, ARefusedSignInClearsThePasswordAndRestoresTheButton) {
    tap("mcRacine/clipLangue/mcLangueFR");
    reply("msg.xml", test::SetupCatalogue);
    auto* screen = dynamic_cast<mcConnexion*>(root().clipConnexion.get());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->TxtKMembre->format().align, display::Align::Left);
    auto* label = dynamic_cast<display::TextField*>(screen->getChildByName("LblKMembre"));
    ASSERT_TRUE(label);
    // The label is the catalogue text plus a colon that depends on the language: " :" in French
    // and ":" in English. Both sides call getMsg(), so the comparison does not depend on the text
    // itself.
    EXPECT_EQ(label->textContent(), app.globals.getMsg("fTxtKMembre") + " :");
    app.globals.setCurLangue("en");
    // A change of language alone does not rewrite a label already shown; initEcranConnexion()
    // builds the texts again, which is why it is called after each setCurLangue().
    screen->initEcranConnexion();
    EXPECT_EQ(label->textContent(), app.globals.getMsg("fTxtKMembre") + ":") << "no space before an English colon";
    app.globals.setCurLangue("fr");
    screen->initEcranConnexion();
    screen->TxtKMembre->setTextContent("12");
    screen->TxtPseudo->setTextContent("marie");
    screen->TxtMDP->setTextContent("wrong");
    tap("mcRacine/clipConnexion/mcConnexion");
    auto* button = dynamic_cast<OutlinedButton*>(screen->getChildByName("mcConnexion"));
    // The waiting caption is noted while the request is open. The later check asks only for a
    // different one, so it does not depend on the wording of the idle button.
    std::string waiting = button->caption();
    reply("getInfo", "<R><Msg>MsgErrIdentification</Msg></R>");
    EXPECT_NE(button->caption(), waiting);
    EXPECT_EQ(screen->TxtMDP->textContent(), "");
    EXPECT_FALSE(screen->BtnAnnuler->visible()) << "nothing held yet to go back to";

    // After 5000 ms the message gives way and Connexion is entered afresh, with a new request for
    // msg.xml. The old screen pointer must not be used past this point.
    platform.loopImpl.advance(5000);
    platform.loopImpl.runPending();
    ASSERT_EQ(state(), "Connexion");
    reply("msg.xml", test::SetupCatalogue);
    screen = dynamic_cast<mcConnexion*>(root().clipConnexion.get());
    ASSERT_TRUE(screen);
    // The member key and user name pass from the old screen to the new one; the password alone is
    // left out.
    EXPECT_EQ(screen->TxtKMembre->textContent(), "12");
    EXPECT_EQ(screen->TxtPseudo->textContent(), "marie");
    EXPECT_EQ(screen->TxtMDP->textContent(), "") << "the refused password is not offered again";
}

// With a configuration held, the sign-in screen offers Annuler, and Escape does the same.
TEST_F(SetupScreens, WithAConfigurationHeldSignInCanBeGivenUp) {
    // These four files together make a held configuration. Only the catalogue needs real content
    // here, so the other three share one small profile document.
    for (const char* file : {"msg.xml", "profil.xml", "skin.xml", "monTerminal.xml"})
        platform.storageImpl.write(file, std::string(file) == "msg.xml" ? test::SetupCatalogue
                                                                        : "<Membre><KMembre>12</KMembre><Pseudo>marie</Pseudo></Membre>");
    // Both ways out must give the same result, so the second pass enters Connexion again and
    // leaves it by the key.
    for (bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Annuler");
        root().gotoEtat(RootState::Connexion);
        reply("msg.xml", test::SetupCatalogue);
        auto* screen = dynamic_cast<mcConnexion*>(root().clipConnexion.get());
        ASSERT_TRUE(screen && screen->visible());
        ASSERT_TRUE(screen->BtnAnnuler->visible());
        // The right edge of Annuler may touch the left edge of the sign-in button but not pass it;
        // the + 1 lets equal positions through the strict comparison.
        EXPECT_LT(screen->BtnAnnuler->x() + OutlinedButton::Width, screen->getChildByName("mcConnexion")->x() + 1);
        if (byEscape) EXPECT_TRUE(app.stage.keyPress(display::Stage::Key::Escape));
        else tap("mcRacine/clipConnexion/BtnAnnuler");
        platform.loopImpl.runPending();
        EXPECT_NE(state(), "Connexion");
        EXPECT_FALSE(root().clipConnexion);
    }
}

// A protected store that refuses the password (a locked or declined keyring), or does not
// answer within a minute: the member is signed in for this run and told that the password will
// be asked again at the next start; nothing holds the password in the clear.
TEST_F(SetupScreens, APasswordTheProtectedStoreCannotKeepIsAnnounced) {
    // The first pass has a store that refuses the write, the second one that never answers it. The
    // two flags are set to opposite values, so one kind of failure is tested at a time.
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent store" : "refusing store");
        platform.secureImpl.refuseWrites = !silent;
        platform.secureImpl.silentWrites = silent;
        root().gotoEtat(RootState::Connexion);
        reply("msg.xml", test::SetupCatalogue);
        auto* screen = dynamic_cast<mcConnexion*>(root().clipConnexion.get());
        screen->TxtKMembre->setTextContent("12");
        screen->TxtPseudo->setTextContent("marie");
        screen->TxtMDP->setTextContent("pw");
        tap("mcRacine/clipConnexion/mcConnexion");
        if (silent) {
            reply("getInfo", "<Membre><KMembre>12</KMembre><Langue>fr</Langue></Membre>");
            // One millisecond before the limit nothing may be shown yet; the next one reaches
            // StoreTimeoutMs and brings the message. The refusing store needs no such wait.
            platform.loopImpl.advance(mcConnexion::StoreTimeoutMs - 1);
            EXPECT_FALSE(root().MessageUtilisateur->estAffiche());
            platform.loopImpl.advance(1);
        } else {
            reply("getInfo", "<Membre><KMembre>12</KMembre><Langue>fr</Langue></Membre>");
        }
        platform.loopImpl.runPending();
        EXPECT_EQ(root().MessageUtilisateur->Message(), "Mot de passe non gardé");
        EXPECT_EQ(state(), "Connexion");
        // The typed x must be swallowed while the message is up: had it reached the focused field,
        // the member key would no longer read 12.
        app.stage.typeText("x");
        EXPECT_EQ(screen->TxtKMembre->textContent(), "12") << "keys do not reach the screen behind the message";
        EXPECT_EQ(app.globals.MDP(), "pw") << "this run goes on signed in";
        // The answer carried no password, so the pw held in memory is the one typed; the stored
        // profile must not contain it.
        EXPECT_EQ(platform.storageImpl.files().at("profil.xml").find("pw"), std::string::npos);
        platform.loopImpl.advance(5000);
        // Unlike a refused sign-in, this message leads forward to the terminal choice, not back to
        // the sign-in screen.
        EXPECT_EQ(state(), "ChoixTerminal");
        // Secrets and requests of this pass are dropped so that the next one finds only its own.
        platform.secureImpl.secrets.clear();
        platform.httpImpl.clear();
    }
}

TEST_F(SetupScreens, RefusedSignInKeepsWhatWasTyped) {
    tap("mcRacine/clipLangue/mcLangueFR");
    reply("msg.xml", test::SetupCatalogue);
    auto* screen = dynamic_cast<mcConnexion*>(root().clipConnexion.get());
    screen->TxtKMembre->setTextContent("99");
    screen->TxtPseudo->setTextContent("qui");
    tap("mcRacine/clipConnexion/mcConnexion");
    reply("getInfo", "<Membre><Msg>MsgErrIdentification</Msg></Membre>");
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Identifiants refusés");
    // The flow comes back to Connexion on a new screen, which asks for msg.xml again before the
    // typed values are read from it.
    platform.loopImpl.advance(5000);
    EXPECT_EQ(state(), "Connexion");
    reply("msg.xml", test::SetupCatalogue);
    screen = dynamic_cast<mcConnexion*>(root().clipConnexion.get());
    EXPECT_EQ(screen->TxtKMembre->textContent(), "99");
    EXPECT_EQ(screen->TxtPseudo->textContent(), "qui");
    // Full opacity: the new screen's button does not look disabled after the refusal.
    EXPECT_EQ(screen->getChildByName("mcConnexion")->alpha(), 1);
}

TEST_F(SetupScreens, TerminalChoice) {
    struct Case {
        std::string terminals;
        std::string heldSkin; // "" : no terminal held
        const char* expectedState;
        // Expected value of bChargerSkin(). It is true when no terminal was held or the skin key
        // changes, as from 2 to 3, and false when the key stays 2.
        bool chargerSkin;
    } cases[] = {
        {"<Terminal><KElement>5</KElement><LElement>Salon</LElement><KSkin>2</KSkin></Terminal>", "", "ChargementProfil", true},
        {"<Terminal><KElement>5</KElement><KSkin>2</KSkin></Terminal>", "2", "ChargementProfil", false},
        {"<Terminal><KElement>5</KElement><KSkin>3</KSkin></Terminal>", "2", "ChargementProfil", true},
        {"", "", "ChoixTerminal", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminals);
        app.globals.setTerminalXML({});
        if (!c.heldSkin.empty()) {
            app.globals.setTerminalXML(std::make_shared<pugi::xml_document>());
            app.globals.TerminalXML()->load_string(("<Terminal><KSkin>" + c.heldSkin + "</KSkin></Terminal>").c_str());
        }
        // The flag starts at the opposite of the expected value, so the check passes only if the
        // choice of terminal has set it.
        app.globals.setChargerSkin(!c.chargerSkin);
        root().gotoEtat(RootState::Connexion);
        root().gotoEtat(RootState::ChoixTerminal);
        EXPECT_NE(lastUrl().find("Terminal.php?Cmde=fgetAll&KMembre="), std::string::npos);
        EXPECT_NE(lastUrl().find("&Type=1&var="), std::string::npos);
        // A single terminal is taken without a tap: the state moves straight on to
        // ChargementProfil, and its document is stored as monTerminal.xml.
        reply("Terminal.php", "<Terminaux>" + c.terminals + "</Terminaux>");
        EXPECT_EQ(state(), c.expectedState);
        // With an empty list the state stays at ChoixTerminal while the message is shown, and
        // Etiquette() holds Connexion. Nothing was chosen, so the checks on the skin and the
        // stored terminal are skipped.
        if (c.terminals.empty()) {
            EXPECT_EQ(root().MessageUtilisateur->Message(), "Aucun terminal");
            EXPECT_EQ(root().MessageUtilisateur->Etiquette(), RootState::Connexion);
            continue;
        }
        EXPECT_EQ(app.globals.bChargerSkin(), c.chargerSkin);
        EXPECT_NE(platform.storageImpl.files().at("monTerminal.xml").find("<KElement>5</KElement>"), std::string::npos);
        // findOpen() gives -1 when no open request matches. The skin is requested in all three
        // cases with a terminal, including the one where bChargerSkin() is false.
        EXPECT_NE(platform.httpImpl.findOpen("Skin.php?Cmde=getXMLSkin"), -1) << "the skin download starts at once";
    }
}

TEST_F(SetupScreens, SeveralTerminalsAreOfferedInRowsOfThree) {
    root().gotoEtat(RootState::ChoixTerminal);
    std::string terminals;
    // Keys run from 1 to 4 while the element names count from 0, so Terminal_3 is the terminal
    // with key 4.
    for (int i = 0; i < 4; ++i)
        terminals += "<Terminal><KElement>" + std::to_string(i + 1) + "</KElement><LElement>T" + std::to_string(i) +
                     "</LElement><KSkin>1</KSkin></Terminal>";
    reply("Terminal.php", "<T>" + terminals + "</T>");
    auto* t0 = at("mcRacine/clipChoixTerminal/Terminal_0");
    auto* t1 = at("mcRacine/clipChoixTerminal/Terminal_1");
    auto* t3 = at("mcRacine/clipChoixTerminal/Terminal_3");
    ASSERT_TRUE(t0 && t1 && t3);
    // Neighbours stand 32 apart in both directions. Index 1 is beside index 0, and index 3 opens
    // the second row, directly one step down.
    EXPECT_EQ(t1->x() - t0->x(), t0->width() + 32);
    // None is this panel's yet: none is marked, not even the one whose key is the default.
    auto frameOf = [&](display::Element* t) { return dynamic_cast<display::RectElement*>(t->getChildByName("mcCadre")); };
    EXPECT_EQ(frameOf(t0)->stroke()->rgb, frameOf(t1)->stroke()->rgb);
    EXPECT_EQ(t3->y() - t0->y(), t0->height() + 32);
    tap("mcRacine/clipChoixTerminal/Terminal_3");
    EXPECT_EQ(state(), "ChargementProfil");
    EXPECT_EQ(app.globals.KTerminal(), "4");

    // Chosen again later, the terminal in use is marked among the others.
    root().gotoEtat(RootState::ChoixTerminal);
    reply("Terminal.php", "<T>" + terminals + "</T>");
    auto* again0 = at("mcRacine/clipChoixTerminal/Terminal_0");
    auto* again3 = at("mcRacine/clipChoixTerminal/Terminal_3");
    ASSERT_TRUE(again0 && again3);
    // Only a difference in frame colour is asked for, so the colours themselves may change without
    // breaking this test.
    EXPECT_NE(frameOf(again3)->stroke()->rgb, frameOf(again0)->stroke()->rgb);
}

TEST_F(SetupScreens, ModeChoice) {
    root().gotoEtat(RootState::ChoixMode);
    // The two captions read as one row: one size, the size at which the longer fits.
    auto captionSize = [&](const char* name) {
        // Txt1 is the caption field inside each mode button; a missing one would give a null
        // pointer here, so the name is part of what the test relies on.
        return dynamic_cast<display::TextField*>(at(std::string("mcRacine/clipMode/") + name + "/Txt1"))->format().size;
    };
    EXPECT_EQ(captionSize("mcModeConnecte"), captionSize("mcModeDeconnecte"));
    // Measured as drawn, in bold: the longer fits its field, so the painter shrinks neither.
    for (const char* name : {"mcModeConnecte", "mcModeDeconnecte"}) {
        auto* caption = dynamic_cast<display::TextField*>(at(std::string("mcRacine/clipMode/") + name + "/Txt1"));
        const display::TextFormat& f = caption->format();
        ASSERT_TRUE(f.bold);
        // The field keeps 4 units of its width free, so the measured text has to fit in what
        // remains. The last argument asks for the bold width, which matches the format checked
        // just above.
        EXPECT_LE(app.platform.fonts().measure(caption->textContent(), f.font, f.size, f.letterSpacing, 0, true).width,
                  caption->fieldWidth() - 4)
            << name;
    }
    tap("mcRacine/clipMode/mcModeConnecte");
    EXPECT_EQ(app.globals.CfgLocale(), "0");
    EXPECT_EQ(app.globals.siteURL(), "http://svc/app/");
    EXPECT_EQ(state(), "ChoixSalle");
    // The other choice is made from a fresh mode screen. It points siteURL at the local copy and
    // goes to ChargementBDD, where the copy is loaded, instead of to the room choice.
    root().gotoEtat(RootState::ChoixMode);
    tap("mcRacine/clipMode/mcModeDeconnecte");
    EXPECT_EQ(app.globals.siteURL(), app.globals.siteLocal());
    EXPECT_EQ(state(), "ChargementBDD");
}

TEST_F(SetupScreens, RoomChoice) {
    app.globals.setKSalle("1");
    app.globals.setLSalle("");
    app.globals.setCfgLocale("0");
    app.globals.setSiteURL("http://svc/app/");
    root().gotoEtat(RootState::ChoixSalle);
    // Two rooms are needed here: with one, the choice would be made at once and there would be
    // nothing to tap.
    reply("Salle.php?Cmde=fgetAll",
          "<Salles><Salle><KElement>1</KElement><LElement>Salon</LElement></Salle>"
          "<Salle><KElement>2</KElement><LElement>Cuisine</LElement></Salle></Salles>");
    EXPECT_TRUE(at("mcRacine/clipChoixSalle/BtnMultiRoom")->visible());
    // Room elements are named by room key, unlike the terminals, which are named by index. Salle_2
    // is therefore Cuisine, the second of the two.
    tap("mcRacine/clipChoixSalle/Salle_2");
    EXPECT_TRUE(app.globals.bRoomLocked());
    EXPECT_EQ(app.globals.KSalle(), "2");
    EXPECT_EQ(app.globals.LSalle(), "Cuisine");
    EXPECT_EQ(state(), "ChargementEmetteur");
    ASSERT_TRUE(app.globals.ListeSalles());

    // The first half left room 2 selected, so the profile's room is put back before the multi-room
    // choice is tried.
    app.globals.setKSalle("1");
    root().gotoEtat(RootState::ChoixSalle);
    reply("Salle.php?Cmde=fgetAll",
          "<Salles><Salle><KElement>1</KElement></Salle><Salle><KElement>2</KElement></Salle></Salles>");
    tap("mcRacine/clipChoixSalle/BtnMultiRoom");
    // Choosing all rooms leaves the lock off and does not touch KSalle, whereas tapping one room
    // sets both.
    EXPECT_FALSE(app.globals.bRoomLocked());
    EXPECT_EQ(app.globals.KSalle(), "1") << "the profile's room is the starting room";
    EXPECT_EQ(state(), "ChargementEmetteur");
}

TEST_F(SetupScreens, OneRoomLocksAtOnceAndLocalModeReadsTheFile) {
    app.globals.setCfgLocale("1");
    platform.storageImpl.write("salle.xml", "<Salles><Salle><KElement>7</KElement></Salle></Salles>");
    root().gotoEtat(RootState::ChoixSalle);
    // The file is answered on a loop turn, and no service request exists to reply to. The single
    // room is then locked without any tap.
    platform.loopImpl.runPending();
    EXPECT_TRUE(app.globals.bRoomLocked());
    EXPECT_EQ(state(), "ChargementEmetteur");
    EXPECT_EQ(platform.httpImpl.findOpen("Salle.php"), -1);
}

// A member whose only room has another key than "1" gets that room, not an empty home screen.
TEST_F(SetupScreens, TheOnlyRoomIsAdopted) {
    app.globals.setKSalle("1");
    app.globals.setLSalle("");
    app.globals.setCfgLocale("0");
    app.globals.setSiteURL("http://svc/app/");
    root().gotoEtat(RootState::ChoixSalle);
    // The key 42 differs from the 1 set above, so the checks fail if the lock is set without
    // taking over the room's own key and name.
    reply("Salle.php?Cmde=fgetAll", "<Salles><Salle><KElement>42</KElement><LElement>Atelier</LElement></Salle></Salles>");
    EXPECT_EQ(state(), "ChargementEmetteur");
    EXPECT_TRUE(app.globals.bRoomLocked());
    EXPECT_EQ(app.globals.KSalle(), "42");
    EXPECT_EQ(app.globals.LSalle(), "Atelier");
    EXPECT_NE(platform.httpImpl.findOpen("&KSalle=42&"), -1) << "the device lists are asked for that room";
}

// "Connected" after a local copy: the copy's marker goes, so the next start asks the service.
TEST_F(SetupScreens, ConnectedAfterALocalCopyLastsToTheNextStart) {
    // salle.xml is the marker of a local copy; irtrans.xml stands for the rest of the copy, which
    // may stay.
    platform.storageImpl.write("salle.xml", "<Salles/>");
    platform.storageImpl.write("irtrans.xml", "<Liste/>");
    root().gotoEtat(RootState::ChoixMode);
    tap("mcRacine/clipMode/mcModeConnecte");
    EXPECT_FALSE(platform.storageImpl.exists("salle.xml"));
    EXPECT_TRUE(platform.storageImpl.exists("irtrans.xml")) << "only the marker goes";
    EXPECT_EQ(app.globals.CfgLocale(), "0");

    for (const char* file : {"msg.xml", "profil.xml", "skin.xml", "monTerminal.xml"})
        platform.storageImpl.write(file, file == std::string("msg.xml") ? test::SetupCatalogue : "<Doc><KElement>1</KElement></Doc>");
    // The second Panel shares the storage of the first, so it sees what the first one left: a held
    // configuration without salle.xml. That is why it starts in connected mode at the room choice.
    Panel restarted{platform, ApplicationSettings{"http://svc/app/"}};
    restarted.start();
    platform.loopImpl.runPending();
    EXPECT_EQ(restarted.root->currentState(), RootState::ChoixSalle);
    EXPECT_EQ(restarted.globals.CfgLocale(), "0");
    EXPECT_NE(platform.httpImpl.findOpen("http://svc/app/Salle.php?Cmde=fgetAll"), -1);
}

// More rooms than the screen holds: the list pages, a vertical swipe turns the page, and a
// swipe that ends on a room chooses nothing.
TEST_F(SetupScreens, LongRoomAndTerminalListsPage) {
    app.globals.setCfgLocale("0");
    app.globals.setSiteURL("http://svc/app/");
    root().gotoEtat(RootState::ChoixSalle);
    std::string rooms;
    for (int k = 1; k <= 20; ++k)
        rooms += "<Salle><KElement>" + std::to_string(k) + "</KElement><LElement>Pièce " + std::to_string(k) +
                 "</LElement></Salle>";
    reply("Salle.php?Cmde=fgetAll", "<Salles>" + rooms + "</Salles>");
    auto* screen = dynamic_cast<SetupScreen*>(root().clipChoixSalle.get());
    ASSERT_TRUE(screen);
    // Returns the keys of the rooms visible now, in ascending order, and checks on the way that
    // each of them ends at or above 750. Rooms on other pages may be absent or hidden; both count
    // as not shown.
    auto shownRooms = [&] {
        std::vector<int> keys;
        for (int k = 1; k <= 20; ++k)
            if (display::Element* b = at("mcRacine/clipChoixSalle/Salle_" + std::to_string(k)); b && b->visible()) {
                EXPECT_LE(b->globalBounds().bottom(), 750) << "room " << k << " is on the screen";
                keys.push_back(k);
            }
        return keys;
    };
    std::vector<int> firstPage = shownRooms();
    ASSERT_FALSE(firstPage.empty());
    EXPECT_EQ(firstPage.front(), 1);
    EXPECT_GT(screen->pageCount(), 1);
    EXPECT_TRUE(at("mcRacine/clipChoixSalle/TxtPage")->visible());

    std::vector<int> seen = firstPage;
    for (int turn = 1; turn < screen->pageCount(); ++turn) {
        // The swipe starts on the last room of the current page, so it begins on a button that is
        // visible and would react to a tap. Moving upwards brings the next page.
        finger.swipe("mcRacine/clipChoixSalle/Salle_" + std::to_string(seen.back()), 0, -Gestures::SwipeLength);
        EXPECT_EQ(state(), "ChoixSalle") << "a swipe chooses no room";
        for (int k : shownRooms()) seen.push_back(k);
    }
    std::vector<int> all(20);
    for (int k = 0; k < 20; ++k) all[std::size_t(k)] = k + 1;
    // One comparison covers three faults: a room left out, a room shown on two pages, and a page
    // out of order would each make the collected keys differ from 1 to 20.
    EXPECT_EQ(seen, all) << "every room is on one page";
    EXPECT_EQ(dynamic_cast<display::TextField*>(at("mcRacine/clipChoixSalle/TxtPage"))->textContent(),
              std::to_string(screen->pageCount()) + " / " + std::to_string(screen->pageCount()));
    finger.swipe("mcRacine/clipChoixSalle/mcFond", Gestures::Down);
    // Pages count from 0, so the last is pageCount() - 1 and one swipe down from there gives
    // pageCount() - 2. The page text counts from 1, hence "n / n" on the last page.
    EXPECT_EQ(screen->currentPage(), screen->pageCount() - 2);
    tap("mcRacine/clipChoixSalle/Salle_" + std::to_string(shownRooms().front()));
    EXPECT_EQ(state(), "ChargementEmetteur");

    root().gotoEtat(RootState::ChoixTerminal);
    std::string terminals;
    // Here key and index are both 0 to 24, so Terminal_24 is the last terminal and also the one
    // with key 24.
    for (int i = 0; i < 25; ++i)
        terminals += "<Terminal><KElement>" + std::to_string(i) + "</KElement><LElement>T" + std::to_string(i) +
                     "</LElement><KSkin>1</KSkin></Terminal>";
    reply("Terminal.php", "<T>" + terminals + "</T>");
    auto* terminalScreen = dynamic_cast<SetupScreen*>(root().clipChoixTerminal.get());
    ASSERT_TRUE(terminalScreen);
    while (terminalScreen->currentPage() + 1 < terminalScreen->pageCount())
        finger.swipe("mcRacine/clipChoixTerminal/mcFond", Gestures::Up);
    display::Element* last = at("mcRacine/clipChoixTerminal/Terminal_24");
    ASSERT_TRUE(last && last->visible());
    EXPECT_LE(last->globalBounds().bottom(), 750);
    tap("mcRacine/clipChoixTerminal/Terminal_24");
    EXPECT_EQ(app.globals.KTerminal(), "24");
}

// A start from the local store whose stored identity the service refuses (the password was
// never kept): the refusal is shown, then the sign-in screen with the member key and user name.
TEST_F(SetupScreens, ARefusedStoredIdentityLeadsToTheSignInScreen) {
    // The fixture's own application has already started with empty storage; these files matter
    // only to the second Panel below. salle.xml is not among them, so that Panel asks the service
    // for the rooms.
    platform.storageImpl.write("msg.xml", test::SetupCatalogue);
    platform.storageImpl.write("profil.xml", "<Membre><KMembre>12</KMembre><Pseudo>marie</Pseudo></Membre>");
    platform.storageImpl.write("skin.xml", "<Skins/>");
    platform.storageImpl.write("monTerminal.xml", "<Terminal><KElement>1</KElement></Terminal>");
    Panel restarted{platform, ApplicationSettings{"http://svc/app/"}};
    restarted.start();
    platform.loopImpl.runPending();
    ASSERT_EQ(restarted.root->currentState(), RootState::ChoixSalle);
    EXPECT_EQ(restarted.globals.MDP(), "") << "no password was kept";
    // The empty MDP is part of the text to match: the request goes out with the stored member key
    // and user name but without a password.
    ASSERT_TRUE(platform.httpImpl.answer("Salle.php?Cmde=fgetAll&KMembre=12&Pseudo=marie&MDP=&",
                                         "<Salles><Msg>MsgErrIdentification</Msg></Salles>"));
    platform.loopImpl.runPending();
    EXPECT_EQ(restarted.root->MessageUtilisateur->Message(), "Identifiants refusés");
    // The refusal also contains no room, and must not be taken for a room list that lets the start
    // go on.
    EXPECT_NE(restarted.root->currentState(), RootState::ChargementEmetteur);
    platform.loopImpl.advance(5000);
    EXPECT_EQ(restarted.root->currentState(), RootState::Connexion);
    ASSERT_TRUE(platform.httpImpl.answer("http://svc/app/msg.xml", test::SetupCatalogue));
    platform.loopImpl.runPending();
    auto* screen = dynamic_cast<mcConnexion*>(restarted.root->clipConnexion.get());
    ASSERT_TRUE(screen && screen->visible());
    // Nobody typed these values in this run; they come from the stored profil.xml.
    EXPECT_EQ(screen->TxtKMembre->textContent(), "12");
    EXPECT_EQ(screen->TxtPseudo->textContent(), "marie");
    EXPECT_EQ(screen->TxtMDP->textContent(), "");
}

TEST_F(SetupScreens, MissingLocalRoomListIsANetworkError) {
    app.globals.setCfgLocale("1");
    // No salle.xml was written, so the local read fails and is reported with the same message as a
    // lost connection. After the usual 5000 ms the flow falls back to sign-in.
    root().gotoEtat(RootState::ChoixSalle);
    platform.loopImpl.runPending();
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Pas de réseau");
    platform.loopImpl.advance(5000);
    EXPECT_EQ(state(), "Connexion");
}
