/*
 * Drives the module-group screen through fake services, from opening it on the home screen to the
 * commands its buttons send. Selecting a room requests its module groups, and their answer
 * triggers the request for its command groups; the panels are replaced once both have arrived. A
 * press finds its command group by the panel's key and the button's type and hands the commands to
 * the shared engine, which ignores presses until it is done. Opening from home loads again only
 * when the room has changed, and answers for a room already left must not touch the current one.
 */
#include "../menus/MenuFixture.h"
#include "domotics/mcDomotique.h"
#include "domotics/mcGroupeModules.h"
#include "engine/Emetteur.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// seqs needs three characters, one per sequence button: "101" announces the first and third and
// leaves out the second. plus and minus set the two flags of the top line.
std::string group(const std::string& key, const std::string& label, const std::string& kind, const std::string& seqs = "111",
                  const std::string& plus = "1", const std::string& minus = "1") {
    return "<Groupe_Module><KGrp_Mdl>" + key + "</KGrp_Mdl><LGrp_Mdl>" + label + "</LGrp_Mdl><TpGrp>" + kind +
           "</TpGrp><existeSeq1>" + seqs.substr(0, 1) + "</existeSeq1><existeSeq2>" + seqs.substr(1, 1) +
           "</existeSeq2><existeSeq3>" + seqs.substr(2, 1) + "</existeSeq3><AffchrBrght>" + plus +
           "</AffchrBrght><AffchrDm>" + minus + "</AffchrDm></Groupe_Module>";
}

} // namespace

class ModuleGroups : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        terminal("<MenuAV>3</MenuAV><MenuDom>1</MenuDom>");
        roomsOf({"1", "2"});
        showHome();
    }
    mcDomotique& screen() { return *dynamic_cast<mcDomotique*>(app.root->clipDomotique.get()); }
    void open() { tap("mcRacine/clipSequencesDOM/mcBtnDomotique"); }
    // The closing & ends the room key, so the fragment for room 1 does not match a key such as 10.
    std::string groupsOf(const std::string& room) { return std::string("fgetAllGroupe_Module") + Ident + room + "&"; }
    std::string commandsOf(const std::string& room) { return std::string("fgetAllGroupe_Commande") + Ident + room + "&"; }
    int openCount(const std::string& part) const { return int(platform.httpImpl.openCount(part)); }
    // Groups first: the command groups are requested only when the groups' answer has been
    // accepted, so a reply in the other order would find no open request.
    void answerRoom(const std::string& room, const std::string& groups, const std::string& commands) {
        reply(groupsOf(room), "<Groupes_Modules>" + groups + "</Groupes_Modules>");
        reply(commandsOf(room), "<Groupe_Commande>" + commands + "</Groupe_Commande>");
    }
    static constexpr const char* Panels = "mcRacine/clipDomotique/mcGroupesModules/";
};

TEST_F(ModuleGroups, OpeningFromHomeLoadsTheRoomThroughItsOwnButton) {
    open();
    EXPECT_EQ(app.navigation.ModuleCourant().get(), app.root->clipDomotique.get());
    EXPECT_FALSE(screen().visible()) << "shown once drawn";
    EXPECT_TRUE(at("mcRacine/clipDomotique/mcSalles")->visible());
    EXPECT_EQ(captionColour("mcRacine/clipDomotique/mcSalles/Salle_1"), Selected);
    EXPECT_EQ(openCount("fgetAllGroupe_Module"), 1) << "the button's self-selection is the only request";
    EXPECT_EQ(openUrl("fgetAllGroupe_Module").rfind("http://svc/app/Groupe_Module.php?Cmde=fgetAllGroupe_Module&KMembre=12", 0), 0u);
    // An empty Groupe_Module draws no panel but uses up a slot. With three slots to a row, the
    // fourth group lands at x 0, y 156.
    answerRoom("1", "<Groupe_Module/><Groupe_Module/><Groupe_Module/>" + group("4", "Salon", "1"), "");
    EXPECT_TRUE(screen().visible());
    EXPECT_EQ(at("mcRacine/clipDomotique/mcGroupesModules")->x(), 8 + 14);
    EXPECT_EQ(at("mcRacine/clipDomotique/mcGroupesModules")->y(), 80 + 8);
    // The first three slots are empty: the group starts the second row.
    ASSERT_TRUE(at(std::string(Panels) + "GM_4"));
    EXPECT_EQ(at(std::string(Panels) + "GM_4")->x(), 0);
    EXPECT_EQ(at(std::string(Panels) + "GM_4")->y(), 156);
}

// A room without groups says so, and the screen opened from home offers the way back.
TEST_F(ModuleGroups, ARoomWithoutGroupsSaysSoAndTheHomeButtonShows) {
    addCatalogue({{"fTxtAucunGroupeModules", "Aucun groupe"}});
    EXPECT_FALSE(app.root->mcBtnAccueil && app.root->mcBtnAccueil->visible());
    open();
    ASSERT_TRUE(app.root->mcBtnAccueil);
    EXPECT_TRUE(app.root->mcBtnAccueil->visible());
    // One empty element counts as no group at all, so the notice appears instead of a blank grid.
    answerRoom("1", "<Groupe_Module/>", "");
    auto* notice = dynamic_cast<display::TextField*>(at("mcRacine/clipDomotique/TxtVide"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->textContent(), "Aucun groupe");
    EXPECT_TRUE(screen().visible());

    tap("mcRacine/clipDomotique/mcSalles/Salle_2");
    answerRoom("2", group("4", "Salon", "1"), "");
    EXPECT_FALSE(at("mcRacine/clipDomotique/TxtVide")) << "gone once the room has groups";

    tap("mcRacine/mcBtnAccueil");
    EXPECT_FALSE(app.root->mcBtnAccueil->visible());
    EXPECT_FALSE(screen().visible());
}

// The kind picks both the skin suffix and the captions. No catalogue words are added, so captions
// appear as their message keys; kind 9 keeps its skins but has no captions.
TEST_F(ModuleGroups, PanelsByKind) {
    struct Case {
        const char* kind;
        std::array<const char*, 3> skins, captions;
    } cases[] = {
        {"1", {"mcBtnGMAllumer-1", "mcBtnGMTamiser-1", "mcBtnGMEteindre-1"}, {"fTxtSequenceX10_1", "fTxtSequenceX10_2", "fTxtSequenceX10_3"}},
        {"2", {"mcBtnGMAllumer-2", "mcBtnGMTamiser-2", "mcBtnGMEteindre-2"}, {"fTxtMonter", "fTxtEntreOuvrir", "fTxtDescendre"}},
        {"3", {"mcBtnGMAllumer-3", "mcBtnGMTamiser-3", "mcBtnGMEteindre-3"}, {"fTxtOuvrir", "fTxtEntreOuvrir", "fTxtFermer"}},
        {"9", {"mcBtnGMAllumer-9", "mcBtnGMTamiser-9", "mcBtnGMEteindre-9"}, {"", "", ""}},
    };
    open();
    std::string groups;
    // The kind doubles as the key, and panels are named after the key: the fourth group is GM_9,
    // not GM_4.
    for (const Case& c : cases) groups += group(c.kind, std::string("G") + c.kind, c.kind);
    answerRoom("1", groups, "");
    for (const Case& c : cases) {
        std::string panel = std::string(Panels) + "GM_" + c.kind + "/";
        for (int i = 0; i < 3; ++i) {
            mcBoutonInterface* b = skinned(panel + "BtnSequence" + std::to_string(i + 1));
            ASSERT_TRUE(b) << c.kind << i;
            EXPECT_EQ(b->picturePath(), std::string("img/skins/") + c.skins[std::size_t(i)] + ".png");
            EXPECT_EQ(b->getTexte(1), c.captions[std::size_t(i)]) << c.kind << i;
            EXPECT_EQ(b->x(), i * (b->getWidth() + 2));
            EXPECT_EQ(b->y(), 71);
        }
        EXPECT_EQ(skinned(panel + "TxtTitre")->getTexte(1), std::string("G") + c.kind);
    }
}

TEST_F(ModuleGroups, TheTopLineAndMissingButtons) {
    open();
    // Three panels for three rules: a group with its flags off and no second sequence, one with
    // only the second, and one whose label is its key and a colon.
    answerRoom("1", group("1", "Volets", "2", "101", "0", "0") + group("2", "Lampe", "1", "010", "1", "1") + group("3", "3:", "1"), "");
    std::string first = std::string(Panels) + "GM_1/";
    // Plus exists but hides; the title keeps its place after it; no Minus.
    EXPECT_FALSE(at(first + "BtnPlus")->visible());
    EXPECT_EQ(at(first + "TxtTitre")->x(), 60);
    // The two flags act differently: AffchrBrght at 0 hides a button that exists, while AffchrDm
    // at 0 leaves the button out altogether.
    EXPECT_FALSE(at(first + "BtnMoins"));
    EXPECT_FALSE(at(first + "BtnSequence2"));
    // Places are fixed: without the second button the third still stands two widths and two gaps
    // along, 2 * 130 + 4 = 264.
    EXPECT_EQ(at(first + "BtnSequence3")->x(), 2 * 130 + 4);
    std::string second = std::string(Panels) + "GM_2/";
    EXPECT_TRUE(at(second + "BtnPlus")->visible());
    EXPECT_EQ(at(second + "BtnMoins")->x(), 60 + 294);
    EXPECT_EQ(at(second + "BtnSequence2")->x(), 136 + 2);
    // A label of the key and a colon: an empty panel in its slot.
    ASSERT_TRUE(at(std::string(Panels) + "GM_3"));
    EXPECT_EQ(at(std::string(Panels) + "GM_3")->numChildren(), 0u);
}

TEST_F(ModuleGroups, APressHandsTheButtonsCommandGroupToTheEngine) {
    open();
    // Type 1 belongs to BtnSequence1 and type 4 to BtnPlus; type 3 is present but empty, and
    // BtnSequence2 and BtnMoins have no group.
    answerRoom("1", group("5", "Salon", "1"),
               "<Module KGrp_Mdl=\"5\"><GrpCmd TpCmd=\"1\">" + command("on1", 300) + command("on2") +
                   "</GrpCmd><GrpCmd TpCmd=\"4\">" + command("plus") + "</GrpCmd><GrpCmd TpCmd=\"3\"/></Module>");
    std::string panel = std::string(Panels) + "GM_5/";
    press(panel + "BtnSequence1");
    EXPECT_TRUE(app.emetteur.bActionEnCours());
    EXPECT_EQ(at(panel + "BtnSequence1")->alpha(), 0.5);
    // Touch-down only; a press elsewhere while the engine is busy is ignored.
    press(panel + "BtnPlus");
    runEngine();
    // Both commands go out in document order. plus is missing because its press came while the
    // engine was busy, and such a press is not queued.
    EXPECT_EQ(sent(), (std::vector<std::string>{"on1", "on2"}));
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(at(panel + "BtnSequence1")->alpha(), 1);
    press(panel + "BtnPlus");
    runEngine();
    EXPECT_EQ(sent().back(), "plus");
    // An empty command group and a missing one send nothing and free the engine.
    for (const char* button : {"BtnSequence3", "BtnSequence2", "BtnMoins"}) {
        press(panel + button);
        runEngine();
        EXPECT_FALSE(app.emetteur.bActionEnCours()) << button;
    }
    EXPECT_EQ(sent().size(), 3u);
}

TEST_F(ModuleGroups, AnAnswerForARoomLeftMeanwhileIsDropped) {
    open();
    answerRoom("1", group("1", "Salon", "1"), "");
    // Room 2, then straight back to room 1: room 2's documents arrive last.
    tap("mcRacine/clipDomotique/mcSalles/Salle_2");
    tap("mcRacine/clipDomotique/mcSalles/Salle_1");
    // Both rooms' requests are open. Room 1 is answered first, so that the late answer arrives
    // when the current one is already stored and could overwrite it.
    reply(groupsOf("1"), "<Groupes_Modules>" + group("1", "Salon", "1") + "</Groupes_Modules>");
    reply(groupsOf("2"), "<Groupes_Modules>" + group("2", "Cuisine", "1") + "</Groupes_Modules>");
    EXPECT_EQ(openCount("fgetAllGroupe_Commande"), 1) << "no command groups asked for the room left";
    reply(commandsOf("1"), "<Groupe_Commande><Module KGrp_Mdl=\"1\"><GrpCmd TpCmd=\"1\">" + command("salon") +
                               "</GrpCmd></Module></Groupe_Commande>");
    EXPECT_TRUE(at(std::string(Panels) + "GM_1"));
    EXPECT_FALSE(at(std::string(Panels) + "GM_2"));
    // The stored document matters as much as the panels: it must still be room 1's after the late
    // answer.
    EXPECT_EQ(std::string(screen().lvGroupeModule->document_element().child("Groupe_Module").child_value("KGrp_Mdl")), "1");
    press(std::string(Panels) + "GM_1/BtnSequence1");
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"salon"}));
}

TEST_F(ModuleGroups, ReopeningTheSameRoomMakesNoRequest) {
    open();
    answerRoom("1", group("1", "Salon", "1"), "");
    // Another module hides the screen without discarding its panels, so coming back to the same
    // room can show them at once.
    tap("mcRacine/clipSequencesAV/mcBtnAudioVideo");
    EXPECT_FALSE(screen().visible());
    open();
    EXPECT_TRUE(screen().visible());
    EXPECT_EQ(openCount("Groupe_Module"), 0);
    // Another room chosen on the home screen: the next opening loads it.
    tap("mcRacine/clipSequencesAV/mcBtnAudioVideo");
    tap("mcRacine/clipAccueil/mcSalles/Salle_2");
    open();
    EXPECT_EQ(openCount(groupsOf("2")), 1);
}

TEST_F(ModuleGroups, FromARemoteViewTheRoomRowHidesAndTheRoomLoadsAtOnce) {
    app.globals.setKThematique("8");
    app.root->gotoEtat(RootState::PrepareTelco);
    platform.loopImpl.runPending();
    open();
    EXPECT_FALSE(at("mcRacine/clipDomotique/mcSalles")->visible());
    // The opening's own request and the current room button's self-selection.
    EXPECT_EQ(openCount(groupsOf("1")), 2);
}

TEST_F(ModuleGroups, AMsgAnswerIsShownAndNothingDrawn) {
    open();
    // A refusal of the first document ends the load: the second is not requested and the screen,
    // never drawn, stays hidden. With no catalogue word the message is its key.
    reply(groupsOf("1"), "<R><Msg>MsgErrGroupes</Msg></R>");
    EXPECT_TRUE(app.root->MessageUtilisateur->estAffiche());
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "MsgErrGroupes");
    EXPECT_EQ(openCount("fgetAllGroupe_Commande"), 0);
    EXPECT_FALSE(screen().visible());
}

TEST_F(ModuleGroups, ALockedRoomShowsNoRoomButtonYetLoadsItsGroups) {
    // Lock and room must be set before open(), which builds the room row. The locked room's button
    // is created but hidden, since its self-selection is what loads the groups; room 1 gets no
    // button.
    app.globals.setRoomLocked(true);
    app.globals.setKSalle("2");
    open();
    ASSERT_TRUE(at("mcRacine/clipDomotique/mcSalles/Salle_2"));
    EXPECT_FALSE(at("mcRacine/clipDomotique/mcSalles/Salle_2")->visible());
    EXPECT_FALSE(at("mcRacine/clipDomotique/mcSalles/Salle_1"));
    EXPECT_EQ(skinned("mcRacine/clipDomotique/mcSalles/Salle_2")->getTexte(1), "Pièce 2") << "captioned with the room's label";
    EXPECT_EQ(openCount(groupsOf("2")), 1);
}

TEST_F(ModuleGroups, TheRoomRowWrapsBeforeTheScreenEdge) {
    roomsOf({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    open();
    // 150-point buttons 2 points apart: eight fit in 1280 points, the ninth starts a new line.
    const std::string row = "mcRacine/clipDomotique/mcSalles/Salle_";
    // Eight buttons need 8 * 150 + 7 * 2 = 1214 points; a ninth would end at 1366, past the edge,
    // and goes to x 0 one line down.
    EXPECT_EQ(at(row + "8")->x(), 7 * 152);
    EXPECT_EQ(at(row + "8")->y(), 0);
    EXPECT_EQ(at(row + "9")->x(), 0);
    EXPECT_EQ(at(row + "9")->y(), 40 + 2);
}

// The panels are replaced only when both documents have been accepted. Even an empty but valid
// groups answer leaves GM_1 in place when the command groups then fail.
TEST_F(ModuleGroups, ARefusedOrFailedDocumentKeepsThePanelsDrawnBefore) {
    struct Case {
        const char* name;
        const char* groups;   // nullptr: the request fails
        const char* commands; // nullptr: the request fails, or is never made after the groups
        const char* message;
    } cases[] = {
        {"the command groups refused", "<G/>", "<R><Msg>MsgErrGroupes</Msg></R>", "MsgErrGroupes"},
        {"the module groups failed", nullptr, nullptr, ""},
        {"the command groups failed", "<G/>", nullptr, ""},
    };
    open();
    answerRoom("1", group("1", "Salon", "1"), "");
    ASSERT_TRUE(screen().visible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.root->MessageUtilisateur->masquerMessage();
        // The failed load did not make room 2 the loaded room, so tapping it again sends a new
        // request in each case.
        tap("mcRacine/clipDomotique/mcSalles/Salle_2");
        if (c.groups) {
            reply(groupsOf("2"), c.groups);
        } else {
            ASSERT_TRUE(platform.httpImpl.fail(groupsOf("2")));
        }
        if (c.commands) {
            reply(commandsOf("2"), c.commands);
        } else if (c.groups) {
            ASSERT_TRUE(platform.httpImpl.fail(commandsOf("2")));
        }
        EXPECT_EQ(openCount("Groupe_"), 0);
        EXPECT_TRUE(at(std::string(Panels) + "GM_1"));
        EXPECT_EQ(app.root->MessageUtilisateur->Message(), c.message);
    }
}

TEST_F(ModuleGroups, LocalModeReadsTheRoomsFiles) {
    localMode();
    // Both file names end in the room key, and group key 5 ties the two documents together as it
    // does for the server's answers.
    localFile("Groupes_Modules_1.xml", "<Groupes_Modules>" + group("5", "Salon", "1") + "</Groupes_Modules>");
    localFile("Groupe_Commande_1.xml",
              "<Groupe_Commande><Module KGrp_Mdl=\"5\"><GrpCmd TpCmd=\"1\">" + command("local") + "</GrpCmd></Module></Groupe_Commande>");
    open();
    EXPECT_TRUE(screen().visible());
    press(std::string(Panels) + "GM_5/BtnSequence1");
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"local"}));
}

// A command that fails is told on the status bar with the equipment's name, as on every
// pressing screen.
TEST_F(ModuleGroups, AFailedCommandIsToldWithItsEquipment) {
    addCatalogue({{"MsgEchecStatut", "l'appareil a répondu par une erreur"}});
    app.globals.setMonMateriel(parse(R"(<Materiel><Salle KSll="1"><Mtrl KMtrl="9"><LMtrl>Plafonnier</LMtrl></Mtrl></Salle></Materiel>)"));
    open();
    answerRoom("1", group("5", "Salon", "1"),
               "<Module KGrp_Mdl=\"5\"><GrpCmd TpCmd=\"1\"><Seq><KMtrl>9</KMtrl><PltPr>3</PltPr>"
               "<Cd_IR>http://10.0.0.30/on</Cd_IR><Ps>0</Ps></Seq></GrpCmd></Module>");
    press(std::string(Panels) + "GM_5/BtnSequence1");
    ASSERT_GE(platform.httpImpl.findOpen("10.0.0.30"), 0);
    // An error status counts as a failure even though the request was answered, and it selects
    // another message than the timeout in the lighting tests.
    platform.httpImpl.answer(std::size_t(platform.httpImpl.findOpen("10.0.0.30")), "", 500);
    platform.loopImpl.advance(10);
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(app.failureNotice.text(), "Plafonnier : l'appareil a répondu par une erreur");
}
