/*
 * Checks the audio-video and home-automation menu bars at two levels. A table of cases first feeds
 * setting values to the MenuBarLayout functions with a made-up size lookup and compares the
 * returned elements, so no screen is built there. The fixture tests then go through show(), which
 * sets both menu settings, lists two rooms and opens the home screen before a title or button is
 * tapped. From there a tap travels through a bar to the navigation or the engine, and the tests
 * read back caption colours, the current and origin screens, button visibility and the codes sent.
 */
#include "MenuFixture.h"
#include "engine/Emetteur.h"
#include "menus/MenuBarLayout.h"
#include "menus/mcSequencesAV.h"
#include "menus/mcSequencesDOM.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// Stands in for the skin's measurements, so that the expected places can be worked out by hand.
// The mcBtnMacroDom widths come from the last character: '1' gives 70, '2' gives 72 and '3' gives
// 74. With gaps of 2, the third button lands at 70 + 2 + 72 + 2 = 146. The differing widths
// matter: equal ones would hide a place computed from the wrong button.
MenuBarLayout::Size sizeOf(const std::string& skin) {
    if (skin == "mcBtnAudioVideo") return {180, 34};
    if (skin == "mcBtnDomotique") return {170, 36};
    if (skin == "mcBtnMenuStd") return {120, 40};
    if (skin == "mcBtnMacroAV1") return {80, 30};
    if (skin.rfind("mcBtnMacroDom", 0) == 0) return {70.0 + 2 * (skin.back() - '1'), 30};
    // Reached in this table by mcBtnMacroAV2 and mcBtnMacroAV3. Their width enters no expected
    // place, since nothing is laid out to the right of either.
    return {84, 30};
}

// One expected layout together with the setting values that must give it. An element reads as its
// name, skin, caption key, x, y and a visibility flag, which is false for the sequence buttons in
// every case.
struct LayoutCase {
    const char* bar;
    std::vector<std::string> settings; // the values that give this layout
    std::vector<BarElement> elements;
};

} // namespace

class BarLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BarLayouts, ElementsSkinsCaptionsAndPlaces) {
    const LayoutCase& c = GetParam();
    for (const std::string& setting : c.settings) {
        // A bar name other than "AV" goes to dom(), so a misspelt name in the table would exercise
        // the wrong function.
        std::vector<BarElement> bar = std::string(c.bar) == "AV" ? MenuBarLayout::av(setting, sizeOf)
                                                                 : MenuBarLayout::dom(setting, sizeOf);
        // Whole vectors are compared, so the order of the elements counts as much as their
        // contents. The message names the setting, because several values share one expectation.
        EXPECT_EQ(bar, c.elements) << "setting \"" << setting << "\"";
    }
}

// The sequence row hangs 10 points under the title in use: 34 + 10 = 44, 36 + 10 = 46, or 40 + 10
// = 50 under standard titles. A hidden title does not count, hence 50 for DOM "3" although its own
// title is 36 high. A second standard title starts at 120 + 2 = 122. The name generator appends
// the index in the whole list, giving AV_0, AV_1, then DOM_2 to DOM_5, which keeps the names
// unique as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    MenuBars, BarLayouts,
    ::testing::Values(
        // One AV title; the sequence buttons 10 points below it, 2 apart, "7" over "1".
        LayoutCase{"AV", {"1", "2"},
                   {{"mcBtnAudioVideo", "mcBtnAudioVideo", "fTxtTitreAV", 0, 0, true},
                    {"mcBtnSequence1", "mcBtnMacroAV1", "fTxtSequence1", 0, 44, false},
                    {"mcBtnSequence2", "mcBtnMacroAV2", "fTxtSequence2", 82, 44, false},
                    {"mcBtnSequence7", "mcBtnMacroAV3", "fTxtSequence3", 0, 44, false}}},
        // Any other value: a standard title and the individual-remote button beside it.
        LayoutCase{"AV", {"3", "", "4"},
                   {{"mcBtnAudioVideo", "mcBtnMenuStd", "fTxtTitreActiviteAV", 0, 0, true},
                    {"mcBtnTI", "mcBtnMenuStd", "fTxtTelcoIndiv", 122, 0, true},
                    {"mcBtnSequence1", "mcBtnMacroAV1", "fTxtSequence1", 0, 50, false},
                    {"mcBtnSequence2", "mcBtnMacroAV2", "fTxtSequence2", 82, 50, false},
                    {"mcBtnSequence7", "mcBtnMacroAV3", "fTxtSequence3", 0, 50, false}}},
        LayoutCase{"DOM", {"1"},
                   {{"mcBtnDomotique", "mcBtnDomotique", "fTxtTitreDomotique", 0, 0, true},
                    {"mcBtnSequence1", "mcBtnMacroDom1", "fTxtSequenceDom_1", 0, 46, false},
                    {"mcBtnSequence2", "mcBtnMacroDom2", "fTxtSequenceDom_2", 72, 46, false},
                    {"mcBtnSequence3", "mcBtnMacroDom3", "fTxtSequenceDom_3", 146, 46, false}}},
        LayoutCase{"DOM", {"2"},
                   {{"mcBtnDomotique", "mcBtnDomotique", "fTxtTitreScene", 0, 0, true},
                    {"mcBtnSequence1", "mcBtnMacroDom1", "fTxtSequenceDom_1", 0, 46, false},
                    {"mcBtnSequence2", "mcBtnMacroDom2", "fTxtSequenceDom_2", 72, 46, false},
                    {"mcBtnSequence3", "mcBtnMacroDom3", "fTxtSequenceDom_3", 146, 46, false}}},
        // Two standard titles; the bar's own title exists, hidden and uncaptioned.
        LayoutCase{"DOM", {"3"},
                   {{"mcBtnDomotique", "mcBtnDomotique", "", 0, 0, false},
                    {"mcBtnDom", "mcBtnMenuStd", "fTxtTitreDomotique", 0, 0, true},
                    {"mcBtnFutronix", "mcBtnMenuStd", "fTxtTitreScene", 122, 0, true},
                    {"mcBtnSequence1", "mcBtnMacroDom1", "fTxtSequenceDom_1", 0, 50, false},
                    {"mcBtnSequence2", "mcBtnMacroDom2", "fTxtSequenceDom_2", 72, 50, false},
                    {"mcBtnSequence3", "mcBtnMacroDom3", "fTxtSequenceDom_3", 146, 50, false}}},
        LayoutCase{"DOM", {"", "5", "7"},
                   {{"mcBtnDomotique", "mcBtnDomotique", "", 0, 0, true},
                    {"mcBtnDom", "mcBtnMenuStd", "", 0, 0, false},
                    {"mcBtnFutronix", "mcBtnMenuStd", "", 122, 0, false},
                    {"mcBtnSequence1", "mcBtnMacroDom1", "fTxtSequenceDom_1", 0, 46, false},
                    {"mcBtnSequence2", "mcBtnMacroDom2", "fTxtSequenceDom_2", 72, 46, false},
                    {"mcBtnSequence3", "mcBtnMacroDom3", "fTxtSequenceDom_3", 146, 46, false}}}),
    [](const auto& info) { return std::string(info.param.bar) + "_" + std::to_string(info.index); });

class MenuBars : public MenuTest {
protected:
    // The settings and the rooms go in before the home screen is shown. Room keys 1 and 2 are the
    // ones the equipment documents and the Salle_1 and Salle_2 paths below refer to. Tests that
    // loop over settings call this again after returning home.
    void show(const std::string& menuAV, const std::string& menuDom) {
        terminal("<MenuAV>" + menuAV + "</MenuAV><MenuDom>" + menuDom + "</MenuDom>");
        roomsOf({"1", "2"});
        showHome();
    }
    mcSequencesAV& av() { return *dynamic_cast<mcSequencesAV*>(app.root->clipSequencesAV.get()); }
    // The cast is dereferenced without a check, so this is for use once show() has run and the bar
    // exists.
    mcSequencesDOM& dom() { return *dynamic_cast<mcSequencesDOM*>(app.root->clipSequencesDOM.get()); }
    // Path prefixes kept as plain character pointers. One side of a concatenation must therefore
    // be wrapped in std::string, as the tests do, since two pointers cannot be added.
    static constexpr const char* AV = "mcRacine/clipSequencesAV/";
    static constexpr const char* DOM = "mcRacine/clipSequencesDOM/";
};

TEST_F(MenuBars, TheBarsStandAtTheirPlacesWithTheirCaptions) {
    show("3", "3");
    EXPECT_EQ(at("mcRacine/clipSequencesAV")->x(), specificDevice::iPosXMenuAV);
    EXPECT_EQ(at("mcRacine/clipSequencesDOM")->x(), specificDevice::iPosXMenuDom);
    // The fixture's catalogue gives each of these texts its own key as wording, so the expected
    // caption is the key itself.
    EXPECT_EQ(skinned(std::string(AV) + "mcBtnAudioVideo")->getTexte(1), "fTxtTitreActiviteAV");
    EXPECT_EQ(skinned(std::string(DOM) + "mcBtnFutronix")->getTexte(1), "fTxtTitreScene");
    // The AV title starts selected, every other element in its normal colour.
    EXPECT_EQ(captionColour(std::string(AV) + "mcBtnAudioVideo"), Selected);
    for (const char* path : {"mcBtnTI", "mcBtnSequence1"}) EXPECT_EQ(captionColour(std::string(AV) + path), Normal) << path;
    for (const char* path : {"mcBtnDom", "mcBtnFutronix", "mcBtnSequence2"})
        EXPECT_EQ(captionColour(std::string(DOM) + path), Normal) << path;
}

// The selected colour is shared by the two bars: a tap must colour its own title and also clear
// the one selected before, even when that one sits in the other bar.
TEST_F(MenuBars, TheTitleColourPassesBetweenTheBars) {
    // Gives room 1 the equipment entry with which mcBtnTI is shown, as the equipment test further
    // down checks. The last steps here tap that button.
    app.globals.setMonMateriel(parse("<M><Salle KSll=\"1\"><Mtrl KMtrl=\"4\"/></Salle></M>"));
    show("3", "3");
    tap(std::string(DOM) + "mcBtnDom");
    EXPECT_EQ(captionColour(std::string(DOM) + "mcBtnDom"), Selected);
    EXPECT_EQ(captionColour(std::string(AV) + "mcBtnAudioVideo"), Normal);
    EXPECT_EQ(app.navigation.TypeEcran(), "DOM");
    EXPECT_EQ(app.navigation.ModuleCourant().get(), app.root->clipDomotique.get());
    // The origin is the screen just left, here the home screen, while the current module is the
    // one now in front.
    EXPECT_EQ(app.navigation.ModuleOrigine().get(), app.root->clipAccueil.get());
    EXPECT_FALSE(app.root->clipAccueil->visible());

    tap(std::string(DOM) + "mcBtnFutronix");
    EXPECT_EQ(captionColour(std::string(DOM) + "mcBtnFutronix"), Selected);
    EXPECT_EQ(captionColour(std::string(DOM) + "mcBtnDom"), Normal);
    EXPECT_EQ(app.navigation.ModuleCourant().get(), app.root->clipFUTRONIX.get());
    EXPECT_FALSE(app.root->clipDomotique->visible());

    // Back to the audio-video side: on the home state, the home screen.
    tap(std::string(AV) + "mcBtnAudioVideo");
    EXPECT_EQ(captionColour(std::string(AV) + "mcBtnAudioVideo"), Selected);
    EXPECT_EQ(captionColour(std::string(DOM) + "mcBtnFutronix"), Normal);
    EXPECT_EQ(app.navigation.ModuleCourant().get(), app.root->clipAccueil.get());
    EXPECT_TRUE(app.root->clipAccueil->visible());
    EXPECT_FALSE(app.root->clipFUTRONIX->visible());
    EXPECT_EQ(app.navigation.TypeEcran(), "AV");

    // The individual remote (a placeholder for now) takes over from the title.
    tap(std::string(AV) + "mcBtnTI");
    EXPECT_EQ(captionColour(std::string(AV) + "mcBtnTI"), Selected);
    EXPECT_EQ(captionColour(std::string(AV) + "mcBtnAudioVideo"), Normal);
    EXPECT_EQ(app.navigation.ModuleCourant().get(), app.root->clipTelcoIndiv.get());
    EXPECT_TRUE(app.root->clipTelcoIndiv->visible());
}

TEST_F(MenuBars, AReleaseOnTheScreenInFrontDoesNothing) {
    show("3", "1");
    tap(std::string(DOM) + "mcBtnDomotique");
    // Clears the origin left by the first tap. Were it kept, the check after the second tap could
    // not tell an ignored release from a second hand-over, which would record an origin again.
    app.navigation.forgetOrigin();
    tap(std::string(DOM) + "mcBtnDomotique");
    EXPECT_FALSE(app.navigation.ModuleOrigine()) << "no second hand-over";
    EXPECT_EQ(app.navigation.ModuleCourant().get(), app.root->clipDomotique.get());
}

// Setting 2 lays out one title just as setting 1 does, but its tap leads to clipFUTRONIX instead
// of clipDomotique. On the other side, MenuAV 1 has no mcBtnTI in its layout, so the lookup finds
// nothing at all rather than a hidden element.
TEST_F(MenuBars, MenuDomTwoOpensTheScenesFromItsOneTitle) {
    show("1", "2");
    EXPECT_FALSE(at(std::string(AV) + "mcBtnTI"));
    tap(std::string(DOM) + "mcBtnDomotique");
    EXPECT_EQ(app.navigation.ModuleCourant().get(), app.root->clipFUTRONIX.get());
}

TEST_F(MenuBars, TheIndividualRemoteButtonFollowsTheRoomsEquipment) {
    // Room 1 has an equipment entry and room 2 is listed empty. Going to room 2 first makes the
    // button disappear, so the return to room 1 shows that it also comes back.
    app.globals.setMonMateriel(parse("<M><Salle KSll=\"1\"><Mtrl KMtrl=\"4\"/></Salle><Salle KSll=\"2\"/></M>"));
    show("3", "3");
    tap("mcRacine/clipAccueil/mcSalles/Salle_2");
    EXPECT_FALSE(at(std::string(AV) + "mcBtnTI")->visible());
    tap("mcRacine/clipAccueil/mcSalles/Salle_1");
    EXPECT_TRUE(at(std::string(AV) + "mcBtnTI")->visible());
}

TEST_F(MenuBars, TheRoomsHomeAutomationSequences) {
    show("3", "3");
    std::string url = openUrl("fgetAllMasterSeqDom");
    // Searching backwards from position 0 can match at the very start alone, so this checks a
    // prefix and leaves the rest of the URL open.
    EXPECT_EQ(url.rfind("http://svc/app/Membre.php?Cmde=fgetAllMasterSeqDom&KMembre=12", 0), 0u) << url;
    // Types 1 and 3 only, and an empty type 2: button 2 stays hidden.
    reply("fgetAllMasterSeqDom", "<L><SeqDom Tp=\"1\">" + command("D1", 300) + "</SeqDom><SeqDom Tp=\"2\"/><SeqDom Tp=\"3\">" +
                                     command("D3") + "</SeqDom><SeqDom Tp=\"1\">" + command("D1b") + "</SeqDom></L>");
    // The type number picks the button: type n belongs to index n − 1. The two type 1 entries
    // share the first button.
    EXPECT_TRUE(dom().mcBtnSequence[0]->visible());
    EXPECT_FALSE(dom().mcBtnSequence[1]->visible());
    EXPECT_TRUE(dom().mcBtnSequence[2]->visible());

    // Press and release are made separately here, because the dimming to 0.5 can be seen between
    // the two.
    press(std::string(DOM) + "mcBtnSequence1");
    EXPECT_EQ(dom().mcBtnSequence[0]->alpha(), 0.5);
    releaseAt(std::string(DOM) + "mcBtnSequence1");
    EXPECT_TRUE(app.emetteur.bActionEnCours());
    // A release on another sequence button meanwhile is ignored and leaves it undimmed.
    tap(std::string(DOM) + "mcBtnSequence3");
    EXPECT_EQ(dom().mcBtnSequence[2]->alpha(), 1);
    runEngine();
    // Both type 1 entries go out in document order: D1, its pause of 300 ms, then D1b. D3 is
    // absent because its button was released while the engine was busy, and the release was
    // dropped, not queued.
    EXPECT_EQ(sent(), (std::vector<std::string>{"D1", "D1b"}));
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(dom().mcBtnSequence[0]->alpha(), 1);

    // A room change reloads them; the answer for the room left earlier is not shown.
    tap("mcRacine/clipAccueil/mcSalles/Salle_2");
    tap("mcRacine/clipAccueil/mcSalles/Salle_1");
    // Two requests are open at once, so the room key in the fragment picks the one to answer. Room
    // 1, the current room, gets an empty list first. Room 2's answer comes last on purpose: if it
    // were accepted, its type 1 entry would show the first button.
    std::string ofRoom = std::string("fgetAllMasterSeqDom") + Ident;
    reply(ofRoom + "1&", "<L/>");
    reply(ofRoom + "2&", "<L><SeqDom Tp=\"1\">" + command("D2") + "</SeqDom></L>");
    EXPECT_FALSE(dom().mcBtnSequence[0]->visible());
    EXPECT_FALSE(dom().mcBtnSequence[1]->visible());
}

TEST_F(MenuBars, TheAVTitleLeadsBackToTheRemoteViewOfTheActivity) {
    struct Case {
        const char* menuAV;
        // A pointer to a member of the root, not an element, since the table is filled before the
        // view it names has been brought to the front.
        display::ElementRef mcRacine::*remote;
    } cases[] = {
        {"1", &mcRacine::clipTelecommandes},
        {"3", &mcRacine::clipTelcoUnique},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("MenuAV ") + c.menuAV);
        show(c.menuAV, "1");
        app.globals.setKThematique("7");
        app.root->gotoEtat(RootState::PrepareTelco);
        platform.loopImpl.runPending();
        // The member access binds tighter than ->*, so this reads from the root the member named
        // by the case. It is read after the pending work has run, when the state change has put
        // the view in front.
        display::Element* remote = (app.root->*c.remote).get();
        ASSERT_TRUE(remote);
        ASSERT_EQ(app.navigation.ModuleCourant().get(), remote);
        // With the remote view in front the title does nothing.
        app.navigation.forgetOrigin();
        tap(std::string(AV) + "mcBtnAudioVideo");
        EXPECT_FALSE(app.navigation.ModuleOrigine());
        EXPECT_TRUE(remote->visible());

        tap(std::string(DOM) + "mcBtnDomotique");
        ASSERT_EQ(app.navigation.ModuleCourant().get(), app.root->clipDomotique.get());
        EXPECT_EQ(captionColour(std::string(AV) + "mcBtnAudioVideo"), Normal);
        tap(std::string(AV) + "mcBtnAudioVideo");
        EXPECT_EQ(app.navigation.ModuleCourant().get(), remote) << "the activity's remote view, not the home screen";
        // An origin is recorded again, which shows that this tap did hand over, unlike the ignored
        // one earlier in the case.
        EXPECT_EQ(app.navigation.ModuleOrigine().get(), app.root->clipDomotique.get());
        EXPECT_TRUE(remote->visible());
        EXPECT_FALSE(app.root->clipDomotique->visible());
        EXPECT_EQ(app.navigation.TypeEcran(), "AV");
        EXPECT_EQ(captionColour(std::string(AV) + "mcBtnAudioVideo"), Selected);
        EXPECT_EQ(captionColour(std::string(DOM) + "mcBtnDomotique"), Normal);
        // Ends the case on the home screen, so that the next setting does not start with a remote
        // view in front.
        app.root->gotoAccueil();
        platform.loopImpl.runPending();
    }
}

TEST_F(MenuBars, TheHomeAutomationTitleDeselectsTheIndividualRemoteButtonOnlyWithMenuAVThree) {
    struct Case {
        const char* menuAV;
        // The layout table gives 3 and 4 the same elements, so the difference is one of behaviour:
        // after a tap on the home-automation title, 3 returns mcBtnTI to its normal colour and 4
        // leaves it selected.
        std::uint32_t individualAfter;
    } cases[] = {{"3", Normal}, {"4", Selected}};
    app.globals.setMonMateriel(parse("<M><Salle KSll=\"1\"><Mtrl KMtrl=\"4\"/></Salle></M>"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("MenuAV ") + c.menuAV);
        show(c.menuAV, "1");
        tap(std::string(AV) + "mcBtnTI");
        ASSERT_EQ(captionColour(std::string(AV) + "mcBtnTI"), Selected);
        tap(std::string(DOM) + "mcBtnDomotique");
        EXPECT_EQ(captionColour(std::string(AV) + "mcBtnTI"), c.individualAfter);
        EXPECT_EQ(captionColour(std::string(AV) + "mcBtnAudioVideo"), Normal);
        app.root->gotoAccueil();
        platform.loopImpl.runPending();
    }
}

TEST_F(MenuBars, TheHomeAutomationSequencesOfALocalRoomARefusalAndAFailure) {
    show("3", "3");
    // Makes the second button the visible one, which is the state that the refusal and the failure
    // must both leave untouched.
    reply("fgetAllMasterSeqDom", "<L><SeqDom Tp=\"2\">" + command("D2") + "</SeqDom></L>");
    ASSERT_TRUE(dom().mcBtnSequence[1]->visible());
    // A refusal is said and a failure is silent; both leave the buttons as they were.
    struct Case {
        const char* name;
        const char* answer; // nullptr: the request fails
        const char* message;
    } cases[] = {{"refused", "<L><Msg>MsgErrListe</Msg></L>", "Liste refusée"}, {"failed", nullptr, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure case expects an empty message, so the text of the refusal before it has to
        // be cleared first.
        app.root->MessageUtilisateur->masquerMessage();
        dom().chargeSequenceDom();
        if (c.answer) reply("fgetAllMasterSeqDom", c.answer);
        else ASSERT_TRUE(platform.httpImpl.fail("fgetAllMasterSeqDom"));
        platform.loopImpl.runPending();
        EXPECT_EQ(app.root->MessageUtilisateur->Message(), c.message);
        // The message carries no state to move to, so a refused sequence list does not take the
        // user away from the screen.
        EXPECT_EQ(app.root->MessageUtilisateur->Etiquette(), std::nullopt);
        EXPECT_FALSE(dom().mcBtnSequence[0]->visible());
        EXPECT_TRUE(dom().mcBtnSequence[1]->visible());
    }
    // The refusal is what the bar holds: a button still shown sends nothing and frees the engine.
    dom().chargeSequenceDom();
    reply("fgetAllMasterSeqDom", "<L><Msg>MsgErrListe</Msg></L>");
    app.root->MessageUtilisateur->masquerMessage();
    press(std::string(DOM) + "mcBtnSequence2");
    EXPECT_EQ(dom().mcBtnSequence[1]->alpha(), 0.5);
    // The refused document holds no type 2 commands, so this release has nothing to hand to the
    // engine. The button must still get its full alpha back, or it would stay dimmed with no
    // action to end.
    releaseAt(std::string(DOM) + "mcBtnSequence2");
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(dom().mcBtnSequence[1]->alpha(), 1);
    // The list covers the whole test so far, so this also shows that none of the reloads sent a
    // command.
    EXPECT_TRUE(sent().empty());
    // In local mode the room's own file.
    localMode();
    localFile("masterSeqDom_2.xml", "<L><SeqDom Tp=\"3\">" + command("L3") + "</SeqDom></L>");
    // The room key has to be set before the load because it is part of the file name: key 2 reads
    // masterSeqDom_2.xml. The document reaches the bar when the pending work runs, without a reply
    // from the test.
    app.globals.setKSalle("2");
    dom().chargeSequenceDom();
    platform.loopImpl.runPending();
    EXPECT_FALSE(dom().mcBtnSequence[1]->visible());
    EXPECT_TRUE(dom().mcBtnSequence[2]->visible());
    tap(std::string(DOM) + "mcBtnSequence3");
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"L3"}));
}
