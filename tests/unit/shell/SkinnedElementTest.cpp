/*
 * Loads mcBoutonInterface elements from a small skin document on a test platform and checks their
 * size, captions, pictures, colours and events. chargeSkin only starts a load: caption zones, the
 * listener's notification and the click come once the platform's loop has run its pending work, so
 * a test must call runPending before it looks at them. The fixture gives each test a fresh skin
 * document and stored pictures. Inside one test that document is shared state: what setFormat
 * writes into it is seen by elements made later.
 */
#include "TestPlatform.h"
#include "platform/display/PictureElement.h"
#include "platform/display/TextField.h"
#include "shell/Application.h"
#include "shell/mcBoutonInterface.h"

#include <gtest/gtest.h>

using namespace pupitre;

namespace {

// The iOS entry comes first and gives the same element 999 by 999, so a size of 200 by 60 shows
// that the Android entry was chosen. Colours appear both in decimal and in 0x form, and 16777215
// is 0xFFFFFF. Only mcFondTU carries perso, which the personal background needs.
const char* Skin = R"(<Skins><Version>2</Version>
<PlateForme ref="iOS"><Skin ref="mcBtnSalle"><dimension largeur="999" hauteur="999"/></Skin></PlateForme>
<PlateForme ref="Android">
  <Skin ref="mcBtnSalle"><dimension largeur="200" hauteur="60"/><marge PadH="4" PadD="5" PadB="6" PadG="7"/>
    <texte1 font="none" color="16777215" colorON="0xFF0000" size="20" alignH="1" alignV="C" offsetH="0" offsetV="0" interlettr="0"/>
    <texte2 font="Arial" color="0x00FF00" colorON="0x0000FF" size="20" alignH="2" alignV="B" offsetH="5" offsetV="3" interlettr="1"/>
  </Skin>
  <Skin ref="mcFondTU"><dimension largeur="1268" hauteur="600" perso="fondTU" activiteAV="1"/>
    <texte1 font="Arial" color="0" colorON="1" size="10" alignH="0" alignV="T"/></Skin>
</PlateForme></Skins>)";

// Stores names rather than the elements, so the list can still be compared after an element has
// been destroyed.
struct Recorder : FinChargementListener {
    void finChargement(mcBoutonInterface& e) override { loaded.push_back(e.name()); }
    std::vector<std::string> loaded;
};

} // namespace

class SkinnedElement : public ::testing::Test {
protected:
    // The skin and the pictures must be in place before a test makes an element, because a picture
    // that is not in storage makes the load fail and no zone is built. A test for a failing load
    // removes its file afterwards.
    void SetUp() override {
        app.globals.setSkinXML(std::make_shared<pugi::xml_document>());
        app.globals.skinXML()->load_string(Skin);
        for (const char* p : {"img/skins/mcBtnSalle.png", "img/skins/mcFondTU.png", "img/skins/mcFondTUPerso.png",
                              "img/skins/mcFondTUVierge.png", "img/skins/fondperso/fondTU.png",
                              "img/skins/fondperso/fondTU_12.png", "img/skins/fondperso/fondTU_12_3.png",
                              "img/mcBtnActivite_7.png"})
            platform.storageImpl.write(p, test::FakePictures::encode(200, 60));
    }
    // Replaces the whole document, so settings from an earlier call in the same test do not
    // linger.
    void terminal(const std::string& children) {
        app.globals.setTerminalXML(std::make_shared<pugi::xml_document>());
        app.globals.TerminalXML()->load_string(("<Terminal>" + children + "</Terminal>").c_str());
    }
    // Runs the loop before returning, so the load has already succeeded or failed when the caller
    // gets the element. The stage owns it; the pointer is good for as long as the element stays
    // there.
    mcBoutonInterface* make(const std::string& name, std::vector<std::string> captions = {"A", "B"}, bool selected = false,
                            bool click = false) {
        auto* e = app.stage.add<mcBoutonInterface>(app);
        e->chargeSkin(name, {.captions = captions, .notify = &recorder, .selected = selected, .click = click});
        platform.loopImpl.runPending();
        return e;
    }
    // Dereferences the zone without a check, so call it only after a load that built that zone.
    std::uint32_t colour(mcBoutonInterface* e, int zone) { return e->zone(zone)->format().color; }

    // Declared before app, which is constructed from it and must be destroyed before it.
    test::TestPlatform platform;
    Application app{platform};
    Recorder recorder;
};

TEST_F(SkinnedElement, EntryCaptionsAndNotification) {
    auto* e = make("mcBtnSalle");
    EXPECT_EQ(e->name(), "mcBtnSalle");
    EXPECT_EQ(e->getWidth(), 200);
    // The argument scales the skin's height: 60 × 1.5 = 90.
    EXPECT_EQ(e->getHeight(1.5), 90);
    // The four margins, 4 + 5 + 6 + 7.
    EXPECT_EQ(e->getPadH() + e->getPadD() + e->getPadB() + e->getPadG(), 22);
    EXPECT_EQ(e->getTexte(1), "") << "font none never shows a caption";
    EXPECT_EQ(e->getTexte(2), "B");
    // Zone 2 has alignH 2, alignV B and size 20. Its field spans the whole width of 200 and is 26
    // high, 1.3 times the size, so the offsets alone move it sideways: x is offsetH, 5.
    auto* z2 = e->zone(2);
    EXPECT_EQ(z2->format().color, 0x00FF00u);
    EXPECT_EQ(z2->format().align, display::Align::Right);
    EXPECT_EQ(z2->fieldWidth(), 200);
    EXPECT_DOUBLE_EQ(z2->fieldHeight(), 26);
    // 60 - 26 puts the field on the bottom edge at 34, and offsetV 3 moves it to 37, past that
    // edge.
    EXPECT_DOUBLE_EQ(z2->y(), 60 - 26 + 3) << "bottom, then moved down by offsetV";
    EXPECT_EQ(z2->x(), 5);
    // Zone 1 exists and is placed although its caption is empty: alignV C gives (60 - 26) / 2 =
    // 17.
    EXPECT_DOUBLE_EQ(e->zone(1)->y(), (60 - 26) / 2.0);
    EXPECT_EQ(recorder.loaded, std::vector<std::string>{"mcBtnSalle"});
    EXPECT_EQ(e->picturePath(), "img/skins/mcBtnSalle.png");
}

TEST_F(SkinnedElement, NoEntryGivesAnEmptyElementWhosePictureIsStillLookedFor) {
    auto* e = make("mcInconnu");
    EXPECT_EQ(e->getWidth(), 0);
    EXPECT_EQ(e->zoneCount(), 0);
    // The path is made from the requested name alone, so a picture is asked for even when no Skin
    // entry matches.
    EXPECT_EQ(platform.picturesImpl.loads.back(), "img/skins/mcInconnu.png");
}

TEST_F(SkinnedElement, APictureThatFailsBuildsNoCaptionsNotifiesNobodyAndSendsNoClick) {
    // Has to happen before chargeSkin, since SetUp stored this picture for every test.
    platform.storageImpl.remove("img/skins/mcBtnSalle.png");
    int releases = 0;
    auto* e = app.stage.add<mcBoutonInterface>(app);
    // Attached before the load starts, so that a release sent at any moment of it would be
    // counted.
    e->on(display::EventType::Release, [&](display::Event&) { ++releases; });
    e->chargeSkin("mcBtnSalle", {.captions = {"A", "B"}, .notify = &recorder, .click = true});
    platform.loopImpl.runPending();
    EXPECT_FALSE(e->zone(2));
    EXPECT_TRUE(recorder.loaded.empty());
    EXPECT_EQ(releases, 0);
}

TEST_F(SkinnedElement, ClickFlagSendsAReleaseAfterEachLoad) {
    int releases = 0;
    auto* e = app.stage.add<mcBoutonInterface>(app);
    e->on(display::EventType::Release, [&](display::Event& ev) {
        EXPECT_EQ(ev.target, e);
        ++releases;
    });
    e->chargeSkin("mcBtnSalle", {.captions = {"A"}, .click = true});
    EXPECT_EQ(releases, 0) << "only once the picture has loaded";
    platform.loopImpl.runPending();
    EXPECT_EQ(releases, 1);
    // No options are passed here, so the click flag given to chargeSkin has to outlive the first
    // load for the count to go from 1 to 2.
    e->raffraichirSkin("mcBtnSalle");
    platform.loopImpl.runPending();
    EXPECT_EQ(releases, 2);
}

// The activity list of the single remote is replaced from its own button's click: the element
// must not read itself (its listener, its parent) once the release has destroyed it. Run under
// AddressSanitizer this reads freed memory if the element looks at itself after the dispatch.
TEST_F(SkinnedElement, AClickListenerMayDestroyTheElement) {
    auto* list = app.stage.add<display::Element>("list");
    auto* e = list->add<mcBoutonInterface>(app);
    // Captures the parent, not the button. Removing the list destroys the button with it while the
    // button's own release is still being dispatched.
    e->on(display::EventType::Release, [list](display::Event&) { list->removeFromParent(); });
    e->chargeSkin("mcBtnSalle", {.captions = {"A"}, .notify = &recorder, .click = true});
    // After this call e points to a destroyed element, so the checks below look only at the stage
    // and the recorder.
    platform.loopImpl.runPending();
    EXPECT_EQ(app.stage.numChildren(), 0u);
    EXPECT_TRUE(recorder.loaded.empty()) << "nobody is told about an element that is gone";
}

// The result of dispatch is what lets a caller know whether it may still touch the element. An
// element without listeners survives and gives true; one removed by its own listener gives false,
// and its pointer must not be used again.
TEST_F(SkinnedElement, DispatchTellsWhetherTheElementSurvived) {
    auto* keep = app.stage.add<display::Element>("keep");
    auto* gone = app.stage.add<display::Element>("gone");
    gone->on(display::EventType::Release, [gone](display::Event&) { gone->removeFromParent(); });
    EXPECT_TRUE(keep->dispatch(display::EventType::Release));
    EXPECT_FALSE(gone->dispatch(display::EventType::Release));
}

TEST_F(SkinnedElement, ReloadingLeavesOneZonePerNumber) {
    auto* e = make("mcBtnSalle");
    e->raffraichirSkin("mcBtnSalle");
    // The second reload is asked for before the first has finished, so both are pending when the
    // loop runs.
    e->raffraichirSkin("mcBtnSalle");
    platform.loopImpl.runPending();
    int zones = 0;
    // Counts the children by name, because zone(2) hands back a single zone and would hide a
    // duplicate left by a reload.
    for (std::size_t i = 0; i < e->numChildren(); ++i)
        if (e->childAt(i)->name() == "Txt2") ++zones;
    EXPECT_EQ(zones, 1);
}

// ActiverPersoSkin picks the plain fondTU picture. Otherwise, on the AV screen, an activity value
// of 1 appends the theme, and 2 appends the theme and the page: theme 12 and page 3 give
// fondTU_12_3. On the DOM screen the same value 2 shows no background. When a background shows,
// the element's own picture changes to the Perso variant, or to Vierge if MasquerContour is set
// too.
TEST_F(SkinnedElement, PersonalBackgroundRules) {
    struct Case {
        std::string terminalSettings, fondPersoActivite, typeEcran;
        int page;
        const char* background; // nullptr: hidden
        const char* picture;
    } cases[] = {
        {"<ActiverPersoSkin>1</ActiverPersoSkin><MasquerContour>1</MasquerContour>", "", "", 0,
         "img/skins/fondperso/fondTU.png", "img/skins/mcFondTUVierge.png"},
        {"<ActiverPersoSkin>1</ActiverPersoSkin>", "", "", 0, "img/skins/fondperso/fondTU.png",
         "img/skins/mcFondTUPerso.png"},
        {"", "1", "AV", 0, "img/skins/fondperso/fondTU_12.png", "img/skins/mcFondTUPerso.png"},
        {"", "2", "AV", 3, "img/skins/fondperso/fondTU_12_3.png", "img/skins/mcFondTUPerso.png"},
        {"", "2", "DOM", 3, nullptr, "img/skins/mcFondTU.png"},
        {"", "", "AV", 0, nullptr, "img/skins/mcFondTU.png"},
    };
    app.globals.setKThematique("12");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminalSettings + " " + c.fondPersoActivite + " " + c.typeEcran);
        terminal(c.terminalSettings);
        app.globals.setFondPersoActivite(c.fondPersoActivite);
        app.navigation.setTypeEcran(c.typeEcran);
        auto* e = app.stage.add<mcBoutonInterface>(app);
        // Set before chargeSkin, because the page number becomes part of the background's file
        // name.
        e->PageCourante = c.page;
        e->chargeSkin("mcFondTU", {.captions = {"x"}});
        platform.loopImpl.runPending();
        auto* background = dynamic_cast<display::PictureElement*>(e->getChildByName("mcFondPerso"));
        // The background child is there even in the cases where it is hidden; only its visibility
        // differs.
        ASSERT_TRUE(background);
        EXPECT_EQ(background->visible(), c.background != nullptr);
        if (c.background) {
            EXPECT_EQ(background->source(), c.background);
        }
        EXPECT_EQ(e->picturePath(), c.picture);
        // A lower child index is drawn first, so the personal background lies beneath the
        // element's picture.
        EXPECT_LT(*e->childIndex(background), *e->childIndex(e->getChildByName("mcImage")));
    }
    // Without "perso" in the entry neither applies.
    terminal("<ActiverPersoSkin>1</ActiverPersoSkin>");
    auto* plain = make("mcBtnSalle");
    EXPECT_FALSE(plain->getChildByName("mcFondPerso"));
    EXPECT_EQ(plain->picturePath(), "img/skins/mcBtnSalle.png");
}

TEST_F(SkinnedElement, PersonalisedPictureReplacesTheSkinPicture) {
    auto* e = app.stage.add<mcBoutonInterface>(app);
    // The suffix must be set before chargeSkin, which builds the path from it: mcBtnActivite and
    // _7 give a file directly under img, not under img/skins. The path can be read at once,
    // without running the loop.
    e->suffixeImg = "_7";
    e->chargeSkin("mcBtnActivite");
    EXPECT_EQ(e->picturePath(), "img/mcBtnActivite_7.png");
}

TEST_F(SkinnedElement, CaptionColours) {
    auto* e = make("mcBtnSalle", {"A", "B"}, true);
    EXPECT_EQ(colour(e, 2), 0x0000FFu) << "selected at creation";
    e->texteOff(2);
    EXPECT_EQ(colour(e, 2), 0x00FF00u);
    e->texteOn(2);
    // Called while the zone shows its selected colour, which is what makes the return to the
    // normal colour below visible.
    e->setTexte(2, "C");
    EXPECT_EQ(e->getTexte(2), "C");
    EXPECT_EQ(colour(e, 2), 0x00FF00u) << "a new text returns to the normal colour";
    e->texteOn(1);
    EXPECT_EQ(colour(e, 1), 16777215u) << "an empty caption keeps its colour on texteOn";
    // Unlike texteOn, this also recolours a zone whose caption is empty, so zone 1 goes from white
    // to its colorON.
    e->texteAllOn();
    EXPECT_EQ(colour(e, 1), 0xFF0000u);

    // The document exists but has neither colour element, which must not be taken for a colour of
    // its own.
    terminal("<MenuAV>3</MenuAV>");
    auto* lacking = make("mcBtnSalle", {"A", "B"}, true);
    EXPECT_EQ(colour(lacking, 2), 0x0000FFu) << "a terminal without colour settings keeps the skin's colours";
    lacking->texteOff(2);
    EXPECT_EQ(colour(lacking, 2), 0x00FF00u);

    // The terminal's colours are hexadecimal without a prefix, and they win over the skin's color
    // and colorON.
    terminal("<TxtColorON>123456</TxtColorON><TxtColorOFF>ABCDEF</TxtColorOFF>");
    auto* t = make("mcBtnSalle", {"A", "B"}, true);
    EXPECT_EQ(colour(t, 2), 0x123456u);
    t->texteOff(2);
    EXPECT_EQ(colour(t, 2), 0xABCDEFu);
}

TEST_F(SkinnedElement, SetFormatWritesIntoTheSharedEntry) {
    auto* e = make("mcBtnSalle");
    // An empty argument leaves that value as it is. The third value after the zone number is the
    // size, the fourth alignH and the sixth offsetV.
    e->setFormat(2, "", "", "30", "0", "", "", "");
    e->setFormat(2, "", "", "", "", "", "10", "");
    EXPECT_EQ(e->zone(2)->x(), 5) << "offsetH kept";
    EXPECT_EQ(e->zone(2)->format().size, 30);
    // Size 30 makes the field 39 high, and the new offsetV 10 replaces the 3 instead of adding to
    // it: 60 - 39 + 10 = 31.
    EXPECT_DOUBLE_EQ(e->zone(2)->y(), 60 - 39 + 10);
    auto* later = make("mcBtnSalle");
    EXPECT_EQ(later->zone(2)->format().size, 30) << "later elements of the same skin start from the override";
    e->setFormat(1, "", "", "99", "", "", "", "");
    EXPECT_EQ(e->zone(1)->format().size, 20) << "an empty caption is not reformatted";
}

TEST_F(SkinnedElement, ChangesToZonesNotBuiltChangeNothing) {
    platform.storageImpl.remove("img/skins/mcBtnSalle.png");
    // The load fails, so the element has no zones. The three calls below must accept a missing
    // zone, and getTexte answers with an empty text for it.
    auto* e = make("mcBtnSalle");
    e->setTexte(2, "x");
    e->texteOn(2);
    e->setFormat(2, "Arial", "1", "1", "1", "T", "1", "1");
    EXPECT_EQ(e->getTexte(2), "");
}

TEST_F(SkinnedElement, AFontNoneZoneStaysEmptyAfterCaptionChanges) {
    auto* e = make("mcBtnSalle", {"A", "B"});
    // The first text goes to zone 1 and the second to zone 2. The font none rule is checked on
    // each way a caption can come in: the whole list, a single zone and a reload.
    e->setTextes({"second activity", "label"});
    EXPECT_EQ(e->getTexte(1), "");
    EXPECT_EQ(e->getTexte(2), "label");
    e->setTexte(1, "third");
    EXPECT_EQ(e->getTexte(1), "");
    e->raffraichirSkin("mcBtnSalle");
    platform.loopImpl.runPending();
    EXPECT_EQ(e->getTexte(1), "") << "nor after the picture is reloaded";
}

TEST_F(SkinnedElement, NumbersOutOfRangeInTheSkinCountAsNone) {
    // Replaces the content of the document made in SetUp, so it has to come before make.
    // 2147483648 is one more than a 32-bit int can hold.
    app.globals.skinXML()->load_string(R"(<Skins><PlateForme ref="Android"><Skin ref="mcBtnSalle">
      <dimension largeur="2147483648" hauteur="1e308"/><marge PadH="nan" PadD="-1e308" PadB="inf" PadG="4"/>
      <texte1 font="Arial" color="0" size="1e308" alignH="99999999999" alignV="T" offsetH="2147483648" interlettr="1e308"/>
      <texte2 font="Arial" color="0" size="20" alignH="2"/></Skin></PlateForme></Skins>)");
    auto* e = make("mcBtnSalle");
    EXPECT_EQ(e->getWidth(), 0);
    EXPECT_EQ(e->getHeight(), 0);
    EXPECT_EQ(e->getPadH() + e->getPadD() + e->getPadB(), 0);
    // A bad attribute counts as 0 by itself and does not spoil its neighbours, so the valid margin
    // of 4 remains.
    EXPECT_EQ(e->getPadG(), 4);
    auto format = e->zone(1)->format();
    EXPECT_EQ(format.size, 0);
    EXPECT_EQ(format.letterSpacing, 0);
    EXPECT_EQ(format.align, display::Align::Left);
    EXPECT_EQ(e->zone(1)->x(), 0);
    // The second zone of the same entry still gets its valid alignment after the first had several
    // unusable values.
    EXPECT_EQ(e->zone(2)->format().align, display::Align::Right);
}
