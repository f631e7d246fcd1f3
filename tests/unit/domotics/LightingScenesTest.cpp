/*
 * Drives the lighting-scene screen of a room through fake network and timer services and checks
 * what it draws and sends. Opening the screen or tapping a room button asks for the room's
 * settings, and their answer triggers the request for its scenes; drawing waits for both. The
 * scene cards come first and the dimmer buttons go below them. A press hands a command to the
 * shared engine, which ignores further presses while busy, so tests run it to the end before
 * pressing again.
 */
#include "../menus/MenuFixture.h"
#include "domotics/mcFUTRONIX.h"
#include "engine/Emetteur.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// A hidden scene still occupies its place in the grid unless givesUp is set, so the two flags are
// separate. The extra XML goes in verbatim after them, for captions, formats or a command.
std::string scene(int n, bool shown, const std::string& extra = "", bool givesUp = false) {
    return "<Scene Num=\"" + std::to_string(n) + "\"><AffScn>" + (shown ? "1" : "0") + "</AffScn><RgrprScn>" +
           (givesUp ? "1" : "0") + "</RgrprScn>" + extra + "</Scene>";
}

// Settings of the room: driver and sending unit, a common field, and the four dimmers.
std::string settings(const std::string& onShown = "1") {
    // Only the On dimmer can be hidden, through onShown. The URL stands outside the sequences
    // because the dimmers carry none of their own and must inherit it.
    return "<Gen><PltPr>28</PltPr><KMdlIR>2</KMdlIR><URL>10.0.0.9:9000</URL>"
           "<Seq Var=\"PLUS\"><Cd_IR>plus</Cd_IR><Affchr>1</Affchr></Seq>"
           "<Seq Var=\"MOINS\"><Cd_IR>moins</Cd_IR><Affchr>1</Affchr></Seq>"
           "<Seq Var=\"ON\"><Cd_IR>on</Cd_IR><Affchr>" + onShown + "</Affchr></Seq>"
           "<Seq Var=\"OFF\"><Cd_IR>off</Cd_IR><Ps>200</Ps><Affchr>1</Affchr></Seq></Gen>";
}

} // namespace

class LightingScenes : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        terminal("<MenuAV>3</MenuAV><MenuDom>3</MenuDom>");
        roomsOf({"1", "2"});
        showHome();
    }
    mcFUTRONIX& screen() { return *dynamic_cast<mcFUTRONIX*>(app.root->clipFUTRONIX.get()); }
    void open() { tap("mcRacine/clipSequencesDOM/mcBtnFutronix"); }
    // Requests are found by a fragment of their URL. The closing & ends the room key, so that room
    // 1 cannot match a key such as 10.
    std::string settingsOf(const std::string& room) { return std::string("FUTRONIX_Gen.php?Cmde=fgetInfo") + Ident + room + "&"; }
    std::string scenesOf(const std::string& room) { return std::string("FUTRONIX_Scene.php?Cmde=fgetAll") + Ident + room + "&"; }
    // The order matters: the scenes are requested only after the settings have been answered, so a
    // scenes reply sent first would find no open request.
    void answerRoom(const std::string& room, const std::string& gen, const std::string& scenes) {
        reply(settingsOf(room), gen);
        reply(scenesOf(room), "<Scenes>" + scenes + "</Scenes>");
    }
    static constexpr const char* Scenes = "mcRacine/clipFUTRONIX/clipScene/";
};

TEST_F(LightingScenes, ScenesCaptionsAndTheDimmerRow) {
    addCatalogue({{"fTxtScene", "Scène"}});
    open();
    EXPECT_EQ(openUrl("FUTRONIX_Gen.php").rfind("http://svc/app/FUTRONIX_Gen.php?Cmde=fgetInfo&KMembre=12", 0), 0u);
    std::string scenes = scene(1, true, "<Txt1>Accueil</Txt1><Txt2>lampes</Txt2><Tll1>20</Tll1><PsH1>0</PsH1><PsV1>6</PsV1>") +
                         scene(2, false) + scene(3, true, "<Txt1>ignoré</Txt1><AffTxtDft>1</AffTxtDft>");
    // Scenes 4 to 20 are hidden and give up their places, so only three places remain and they fit
    // in one row.
    for (int n = 4; n <= 20; ++n) scenes += scene(n, false, "", true);
    answerRoom("1", settings("0"), scenes);
    EXPECT_TRUE(screen().visible());
    EXPECT_EQ(at("mcRacine/clipFUTRONIX/clipScene")->x(), 18);
    EXPECT_EQ(at("mcRacine/clipFUTRONIX/clipScene")->y(), 88);
    // Scene 2 keeps its place; scene 3 shows the catalogue's default caption in its second zone.
    EXPECT_EQ(at(std::string(Scenes) + "Scene_3")->x(), 604);
    EXPECT_FALSE(at(std::string(Scenes) + "Scene_2"));
    EXPECT_EQ(skinned(std::string(Scenes) + "Scene_3")->getTexte(1), "");
    EXPECT_EQ(skinned(std::string(Scenes) + "Scene_3")->getTexte(2), "Scène 3");
    // The scene's formats once its picture has loaded: size, alignment and offset of zone 1.
    mcBoutonInterface* first = skinned(std::string(Scenes) + "Scene_1");
    EXPECT_EQ(first->getTexte(2), "lampes");
    EXPECT_EQ(first->zone(1)->format().size, 20);
    // The vertical check below works out as (80 - 26) / 2 = 27, plus 6 gives 33, with 3 points
    // allowed for the shift that keeps line two inside the card.
    EXPECT_EQ(first->zone(1)->format().align, display::Align::Left);
    // Centred as the skin says, then 6 points lower, less what the second line needs to stay
    // inside the card.
    EXPECT_NEAR(first->zone(1)->y(), (80 - 20 * 1.3) / 2 + 6, 3);
    EXPECT_LE(first->zone(2)->y() + first->zone(2)->fieldHeight(), 80 - 6);
    // One row of places: the dimmers stand below it; On is missing and keeps the skin's 70 points.
    EXPECT_EQ(screen().iPosY, 1 * (80 + 2) + 20);
    EXPECT_EQ(at(std::string(Scenes) + "clipVariateurPlus")->x(), 0);
    EXPECT_EQ(at(std::string(Scenes) + "clipVariateurPlus")->y(), 102);
    EXPECT_EQ(at(std::string(Scenes) + "clipVariateurMoins")->x(), 142);
    EXPECT_FALSE(at(std::string(Scenes) + "clipVariateurOn"));
    // A dimmer takes 140 points and a gap of 2. Off would stand at 426 if On were as wide; with 70
    // for the missing button it lands on 356.
    EXPECT_EQ(at(std::string(Scenes) + "clipVariateurOff")->x(), 142 + 142 + 70 + 2);
    // The catalogue holds only the scene word here, so the dimmer's caption falls back to its
    // message key.
    EXPECT_EQ(skinned(std::string(Scenes) + "clipVariateurOff")->getTexte(1), "fTxtSequenceDom_3");
}

// Three caption lines stay inside their card, the third no smaller than the second; an unnamed
// scene without a catalogue word shows nothing; the scene chosen last is marked until another.
TEST_F(LightingScenes, CaptionsFitTheirCardAndTheChosenSceneIsMarked) {
    open();
    // The third line asks for size 12, below the 14 of the second, to trigger the rule that it may
    // not be smaller.
    std::string lines = "<Txt1>Dîner</Txt1><Txt2>table</Txt2><Txt3>tamisé</Txt3><Tll1>20</Tll1><Tll2>14</Tll2><Tll3>12</Tll3>"
                        "<PsV1>0</PsV1><PsV2>0</PsV2><PsV3>0</PsV3>";
    answerRoom("1", settings(), scene(1, true, lines) + scene(2, true, "<AffTxtDft>1</AffTxtDft>"));
    mcBoutonInterface* dinner = skinned(std::string(Scenes) + "Scene_1");
    ASSERT_TRUE(dinner);
    double previousBottom = 0;
    // previousBottom carries each line's lower edge to the next turn, so overlap between
    // neighbours is caught as well as a breach of the 6-point margins.
    for (int zone = 1; zone <= 3; ++zone) {
        display::TextField* line = dinner->zone(zone);
        EXPECT_GE(line->y(), 6) << zone;
        EXPECT_GE(line->y(), previousBottom) << zone << " lies below the line before it";
        EXPECT_LE(line->y() + line->fieldHeight(), dinner->getHeight() - 6) << zone;
        previousBottom = line->y() + line->fieldHeight();
    }
    EXPECT_EQ(dinner->zone(3)->format().size, dinner->zone(2)->format().size);
    EXPECT_EQ(skinned(std::string(Scenes) + "Scene_2")->getTexte(2), "") << "no catalogue word, no placeholder";

    mcBoutonInterface* unnamed = skinned(std::string(Scenes) + "Scene_2");
    // Neither scene has a command, so the mark follows the press itself and not a transmission.
    tap(std::string(Scenes) + "Scene_1");
    EXPECT_EQ(dinner->zone(1)->format().color, Selected);
    app.emetteur.EffetUp();
    tap(std::string(Scenes) + "Scene_2");
    EXPECT_NE(dinner->zone(1)->format().color, Selected) << "another scene chosen";
    EXPECT_TRUE(unnamed);
}

TEST_F(LightingScenes, NoSceneShownPutsTheDimmersAtTheTop) {
    open();
    // Both scenes keep their places, yet without a shown scene no row is reserved: y is 0 instead
    // of 102. On is present this time and sits at 2 * 142 = 284.
    answerRoom("1", settings(), scene(1, false) + scene(2, false));
    EXPECT_EQ(at(std::string(Scenes) + "clipVariateurOn")->y(), 0);
    EXPECT_EQ(at(std::string(Scenes) + "clipVariateurOn")->x(), 284);
}

TEST_F(LightingScenes, ARoomWithoutScenesOrDimmersSaysSo) {
    addCatalogue({{"fTxtAucuneScene", "Aucune scène"}});
    open();
    answerRoom("1", "<Gen/>", "");
    auto* notice = dynamic_cast<display::TextField*>(at("mcRacine/clipFUTRONIX/TxtVide"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->textContent(), "Aucune scène");
    EXPECT_TRUE(app.root->mcBtnAccueil->visible());
}

TEST_F(LightingScenes, PressesSendTheSceneOrDimmerCommandThroughTheRoomsDriver) {
    open();
    answerRoom("1", settings(), scene(1, true, "<Seq><Cd_IR>scene1</Cd_IR><URL>10.0.0.9:9000</URL><Ps>300</Ps></Seq>") +
                                    scene(2, true));
    press(std::string(Scenes) + "Scene_1");
    EXPECT_TRUE(app.emetteur.bActionEnCours());
    EXPECT_EQ(at(std::string(Scenes) + "Scene_1")->alpha(), 0.5);
    press(std::string(Scenes) + "clipVariateurOff");
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"scene1"})) << "the dimmer pressed while busy is ignored";
    EXPECT_EQ(at(std::string(Scenes) + "Scene_1")->alpha(), 1);
    // The dimmer takes the settings' common fields (the unit's address) in front of its own.
    press(std::string(Scenes) + "clipVariateurOff");
    EXPECT_TRUE(app.emetteur.bActionEnCours());
    runEngine();
    EXPECT_EQ(sent(), (std::vector<std::string>{"scene1", "off"}));
    EXPECT_EQ(platform.udpImpl.sent.back().host, "10.0.0.9");
    // A scene without a command sends nothing and frees the engine.
    press(std::string(Scenes) + "Scene_2");
    // Checked without runEngine, so the engine must be free as soon as the press returns.
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(LightingScenes, AnAnswerForARoomLeftMeanwhileIsDropped) {
    open();
    answerRoom("1", settings(), scene(1, true));
    tap("mcRacine/clipFUTRONIX/mcSalles/Salle_2");
    // Answering room 2's settings puts its scenes request in flight, which is the one whose answer
    // must later be dropped.
    reply(settingsOf("2"), settings());
    tap("mcRacine/clipFUTRONIX/mcSalles/Salle_1");
    // Room 2's scenes complete after the user went back to room 1.
    reply(scenesOf("2"), "<Scenes>" + scene(1, true) + scene(2, true) + "</Scenes>");
    // Scene 2 is shown in the late answer only, so its absence proves that the answer was not
    // drawn.
    EXPECT_FALSE(at(std::string(Scenes) + "Scene_2"));
    answerRoom("1", settings(), scene(1, true) + scene(2, false) + scene(3, true));
    EXPECT_TRUE(at(std::string(Scenes) + "Scene_3"));
    EXPECT_FALSE(at(std::string(Scenes) + "Scene_2"));
}

TEST_F(LightingScenes, LocalModeReadsTheRoomsFiles) {
    localMode();
    localFile("fFUTRONIX_Gen_1.xml", settings());
    localFile("fFUTRONIX_Scenes_1.xml", "<Scenes>" + scene(5, true) + "</Scenes>");
    open();
    EXPECT_TRUE(screen().visible());
    EXPECT_TRUE(at(std::string(Scenes) + "Scene_5"));
}

// The old scenes are replaced only once both documents have arrived. A refusal shows its message,
// while a failed request stays silent.
TEST_F(LightingScenes, ARefusedOrFailedDocumentKeepsTheScenesDrawnBefore) {
    struct Case {
        const char* name;
        const char* settings; // nullptr: the request fails
        const char* scenes;   // nullptr: the request fails, or is never made after the settings
        const char* message;
    } cases[] = {
        {"the scenes refused", "<Gen/>", "<R><Msg>MsgErrGroupes</Msg></R>", "MsgErrGroupes"},
        {"the settings failed", nullptr, nullptr, ""},
        {"the scenes failed", "<Gen/>", nullptr, ""},
    };
    open();
    answerRoom("1", settings(), scene(1, true));
    ASSERT_TRUE(screen().visible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the message of the case before, otherwise the cases expecting an empty one would
        // read the old text.
        app.root->MessageUtilisateur->masquerMessage();
        // Room 2 is tapped in each case; as its load never completed, the tap sends the request
        // again.
        tap("mcRacine/clipFUTRONIX/mcSalles/Salle_2");
        if (c.settings) {
            reply(settingsOf("2"), c.settings);
        } else {
            ASSERT_TRUE(platform.httpImpl.fail(settingsOf("2")));
        }
        if (c.scenes) {
            reply(scenesOf("2"), c.scenes);
        } else if (c.settings) {
            ASSERT_TRUE(platform.httpImpl.fail(scenesOf("2")));
        }
        EXPECT_EQ(platform.httpImpl.openCount("FUTRONIX_"), 0u);
        EXPECT_TRUE(at(std::string(Scenes) + "Scene_1"));
        EXPECT_EQ(app.root->MessageUtilisateur->Message(), c.message);
    }
}

// A scene whose command fails is told on the status bar with the equipment's name.
TEST_F(LightingScenes, AFailedSceneIsToldWithItsEquipment) {
    addCatalogue({{"MsgEchecSilence", "pas de réponse de l'appareil"}});
    // Key 9 links the scene's KMtrl to the label that the notice must show.
    app.globals.setMonMateriel(parse(R"(<Materiel><Salle KSll="1"><Mtrl KMtrl="9"><LMtrl>Variateur salon</LMtrl></Mtrl></Salle></Materiel>)"));
    // Ties the timeout of the fake requests to the fake loop, so that advance() below can let one
    // expire.
    platform.httpImpl.timeOutOn(platform.loopImpl);
    open();
    // The room's scenes go through an HTTP controller.
    answerRoom("1", "<Gen><PltPr>3</PltPr></Gen>",
               scene(1, true, "<Seq><KMtrl>9</KMtrl><Cd_IR>http://10.0.0.31/scene1</Cd_IR><Ps>0</Ps></Seq>"));
    press(std::string(Scenes) + "Scene_1");
    platform.loopImpl.advance(PUPITRE_REQUEST_TIMEOUT_MS + 10);
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(app.failureNotice.text(), "Variateur salon : pas de réponse de l'appareil");
}
