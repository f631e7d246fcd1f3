/*
 * Opens the screen that lists a room's equipment, taps entries as a user would, and reads back
 * positions, captions, sent codes and request URLs through element paths. A test shows the screen
 * first, then chooses an entry, which makes the remote or reuses it. Online, the pages asked for
 * by that choice must be answered before actions, navigator or edit bar are examined; in local
 * mode they come from a stored file. The screen and remote are looked up again on each use, since
 * a return home replaces both.
 */
#include "EquipmentRemoteFixture.h"
#include "remote/NavigateurPageTelco.h"
#include "remote/mcInterfaceTI.h"
#include "remote/mcTelcoIndiv.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// Five equipment in the living room (one more than a column of the list holds), one elsewhere.
const char* IndividualEquipment = R"(<M><Salle KSll="1">
<Mtrl KMtrl="5"><KMtrl>5</KMtrl><KCtgr>20</KCtgr><LCtgr>Box</LCtgr><LMrqu>Orange</LMrqu><LMtrl>TV 6</LMtrl><PltPr>28</PltPr><URL>127.0.0.1:9000</URL></Mtrl>
<Mtrl KMtrl="6"><KMtrl>6</KMtrl><KCtgr>20</KCtgr><LCtgr>Box</LCtgr><LMrqu>Apple</LMrqu><LMtrl>TV 4K</LMtrl><PltPr>28</PltPr><URL>127.0.0.1:9000</URL></Mtrl>
<Mtrl KMtrl="7"><KMtrl>7</KMtrl><KCtgr>30</KCtgr><LCtgr>TV</LCtgr><LMrqu>Samsung</LMrqu><LMtrl>Q80</LMtrl><PltPr>28</PltPr><URL>127.0.0.1:9000</URL></Mtrl>
<Mtrl KMtrl="8"><KMtrl>8</KMtrl><KCtgr>50</KCtgr><LCtgr>Ampli</LCtgr><LMrqu>Onkyo</LMrqu><LMtrl>TX</LMtrl><PltPr>0</PltPr></Mtrl>
<Mtrl KMtrl="9"><KMtrl>9</KMtrl><KCtgr>60</KCtgr><LCtgr>Lampe</LCtgr><LMrqu>Hue</LMrqu><LMtrl>Go</LMtrl><PltPr>26</PltPr></Mtrl>
</Salle><Salle KSll="2"><Mtrl KMtrl="10"><KMtrl>10</KMtrl><KCtgr>40</KCtgr></Mtrl></Salle></M>)";

} // namespace

class IndividualRemote : public EquipmentRemoteTest {
protected:
    // Names RemoteTest's set-up explicitly, then builds the home around this file's equipment;
    // tests that need other settings change them before show().
    void SetUp() override {
        RemoteTest::SetUp();
        setUpHome("3", IndividualEquipment);
    }
    // Null when the field is empty or holds another type. Fetch it again after a return home,
    // because the earlier pointer then refers to a destroyed screen.
    mcInterfaceTI* screen() { return dynamic_cast<mcInterfaceTI*>(app.root->clipTelcoIndiv.get()); }
    // Null until a first entry has been chosen, which the tests use to tell a fresh screen from a
    // used one.
    mcTelcoIndiv* remote() { return screen() ? screen()->clipTelcoIndiv : nullptr; }
    // What the AV menu bar does when it opens the screen: the front screen hidden, this one shown.
    void show() {
        Navigation& navigation = app.navigation;
        // The second test skips hiding when this screen is already the front one, as when a test
        // hides it and calls show() again.
        if (FrontScreen* front = navigation.moduleCourant(); front && front != screen()) front->masquer();
        navigation.setFront(display::ElementRef(screen()));
        screen()->afficher(true);
        // Runs the queued work, so the list can be tapped as soon as show() returns.
        platform.loopImpl.runPending();
    }
    void choose(const std::string& key) { tap(Screen + std::string("mcListeMateriel/") + key); }
    // Judges by the colour of caption 2, the brand line of an entry, so the entry must exist in
    // the list.
    bool highlighted(const std::string& key) {
        return captionColour(Screen + std::string("mcListeMateriel/") + key, 2) == Selected;
    }
    static constexpr const char* Screen = "mcRacine/clipTelcoIndiv/";
    static constexpr const char* Remote = "mcRacine/clipTelcoIndiv/clipTelcoIndiv/";
};

TEST_F(IndividualRemote, MadeHiddenAtHomeAndAfreshAfterEveryReturnHome) {
    mcInterfaceTI* first = screen();
    ASSERT_TRUE(first);
    // The reference turns false once its element is destroyed. Comparing addresses would prove
    // nothing, as a new screen may take the old one's memory.
    display::ElementRef firstAlive(first);
    EXPECT_FALSE(first->visible());
    EXPECT_EQ(first->y(), specificDevice::iPosYmcKCategorie);
    show();
    choose("6");
    // A remote must exist before the return home, otherwise its absence afterwards would not show
    // that the screen was made anew.
    ASSERT_TRUE(remote());
    app.root->gotoAccueil();
    platform.loopImpl.runPending();
    ASSERT_TRUE(screen());
    EXPECT_FALSE(firstAlive);
    EXPECT_FALSE(screen()->visible());
    EXPECT_FALSE(remote());
}

TEST_F(IndividualRemote, TheRoomsEquipmentInColumnsFromTheBackgroundMargins) {
    show();
    display::Element* list = at(Screen + std::string("mcListeMateriel"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->x(), 12 + 4);
    EXPECT_EQ(list->y(), 20 + 8);
    // Equipment 10 belongs to room 2 and is left out.
    EXPECT_EQ(list->numChildren(), 5u);
    // The background is 644 high with a bottom margin of 300: four 72-point buttons to a column.
    std::vector<std::pair<double, double>> places;
    for (const char* key : {"5", "6", "7", "8", "9"}) {
        display::Element* b = at(Screen + std::string("mcListeMateriel/") + key);
        ASSERT_TRUE(b) << key;
        places.emplace_back(b->x(), b->y());
    }
    // Buttons follow every 76 points, 72 plus a gap of 4. The fourth ends at 228 + 72 = 300; a
    // fifth would end at 376, past 644 - 300 = 344, so it starts the next column at x 202.
    EXPECT_EQ(places, (std::vector<std::pair<double, double>>{{0, 0}, {0, 76}, {0, 152}, {0, 228}, {202, 0}}));
    mcBoutonInterface* box = skinned(Screen + std::string("mcListeMateriel/5"));
    EXPECT_EQ(box->getTexte(1), "Box");
    EXPECT_EQ(box->getTexte(2), "Orange");
    EXPECT_EQ(box->getTexte(3), "TV 6");
    EXPECT_EQ(box->text("KCategorie"), "20");
    // Release only: a press does not dim an entry.
    press(Screen + std::string("mcListeMateriel/5"));
    EXPECT_EQ(box->alpha(), 1);
}

TEST_F(IndividualRemote, TheFirstChoiceMakesTheRemoteAndLaterOnesReuseItOnPage0) {
    show();
    choose("6");
    mcTelcoIndiv* made = remote();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->x(), 426);
    EXPECT_EQ(made->y(), 0);
    EXPECT_TRUE(highlighted("6"));
    EXPECT_EQ(skinned(Remote + std::string("mcBtnCurMat"))->getTexte(2), "Apple");
    EXPECT_EQ(at(Remote + std::string("mcBtnCurMat"))->x(), 6);
    // The text closes the key with "&var=", so a longer key beginning with 6 would not match.
    EXPECT_NE(openUrl("Interface.php?Cmde=fgetSome").find("&KMateriel=6&var="), std::string::npos);
    // Two pages are answered so that a swipe has somewhere to go; action 101 is on page 0 and 102
    // on page 1.
    answerPages("6", {0, 1});
    EXPECT_TRUE(made->NavigateurPage->visible());
    EXPECT_TRUE(at(Remote + std::string("BtnConfigurer"))->visible());
    // Vertical swipes change nothing; horizontal ones turn pages.
    swipe(Remote + std::string("mcFondTelco"), 0, -Gestures::SwipeLength);
    swipe(Remote + std::string("mcFondTelco"), 0, Gestures::SwipeLength);
    EXPECT_EQ(made->iCurPage(), 0);
    swipe(Remote + std::string("mcFondTelco"), -Gestures::SwipeLength, 0);
    EXPECT_EQ(made->iCurPage(), 1);

    // Chosen while page 1 is shown, so finding page 0 afterwards proves a reset and not a page
    // that never moved.
    choose("7");
    EXPECT_EQ(remote(), made);
    EXPECT_FALSE(highlighted("6"));
    EXPECT_TRUE(highlighted("7"));
    answerPages("7", {0, 1});
    EXPECT_EQ(made->iCurPage(), 0);
    EXPECT_EQ(made->KMateriel, "7");
    EXPECT_EQ(made->KCategorie, "30");
    EXPECT_EQ(skinned(Remote + std::string("mcBtnCurMat"))->getTexte(2), "Samsung");
    tap(Remote + std::string("mcActions/101"));
    ASSERT_EQ(sent().size(), 1u);
    // The code carries the equipment's key, which shows that the reused remote has dropped the
    // actions of equipment 6.
    EXPECT_NE(sent()[0].find("code7-101"), std::string::npos);

    // Hidden and shown again: the list is drawn afresh without highlight, the remote as it was.
    swipe(Remote + std::string("mcFondTelco"), -Gestures::SwipeLength, 0);
    screen()->masquer();
    show();
    EXPECT_FALSE(highlighted("7"));
    EXPECT_EQ(made->KMateriel, "7");
    EXPECT_EQ(made->iCurPage(), 1);
    EXPECT_TRUE(visibleOnScreen(at(Remote + std::string("mcActions/102"))));
}

TEST_F(IndividualRemote, AChoiceInEditModeOnlyEndsEditMode) {
    show();
    choose("6");
    answerPages("6", {0});
    tap(Remote + std::string("BtnConfigurer"));
    mcTelcoIndiv* r = remote();
    EXPECT_TRUE(r->bConfiguration);
    // Nothing else on the screen moves.
    EXPECT_EQ(r->x(), 426);
    EXPECT_TRUE(at(Screen + std::string("mcListeMateriel"))->visible());
    EXPECT_EQ(skinned(Remote + std::string("BtnConfigurer"))->getTexte(1), "Terminer");
    // Forgets the requests made so far, so the count of 0 below covers only the tap on entry 8.
    platform.httpImpl.clear();

    choose("8");
    EXPECT_FALSE(r->bConfiguration);
    EXPECT_EQ(skinned(Remote + std::string("BtnConfigurer"))->getTexte(1), "Configurer");
    EXPECT_TRUE(highlighted("8"));
    // The highlight has moved to 8 but the remote still holds 6: the first tap is spent on leaving
    // edit mode, and a second one on the same entry loads it.
    EXPECT_EQ(r->KMateriel, "6");
    EXPECT_EQ(platform.httpImpl.count(), 0u);
    EXPECT_TRUE(at(Remote + std::string("mcActions/101")));

    choose("8");
    EXPECT_NE(openUrl("Interface.php").find("&KMateriel=8&"), std::string::npos);
    answerPages("8", {0});
    EXPECT_EQ(r->KMateriel, "8");
}

TEST_F(IndividualRemote, AnEmptyRoomGivesAnEmptyList) {
    // No room 3 exists in the equipment document. The room is set before show() because the list
    // is drawn when the screen opens; the list element is still made, with no children.
    app.globals.setKSalle("3");
    show();
    ASSERT_TRUE(at(Screen + std::string("mcListeMateriel")));
    EXPECT_EQ(at(Screen + std::string("mcListeMateriel"))->numChildren(), 0u);
}

TEST_F(IndividualRemote, LocalModeReadsTheEquipmentsFileWithoutEditBar) {
    app.globals.setCfgLocale("1");
    app.globals.setSiteURL(app.globals.siteLocal());
    // Written before the choice, which reads the file at once; the 6 in its name is the
    // equipment's key.
    platform.storageImpl.write("interface_1_6.xml", equipmentPages("6", {0, 1}));
    show();
    choose("6");
    ASSERT_TRUE(remote());
    EXPECT_EQ(platform.httpImpl.count(), 0u);
    EXPECT_TRUE(visibleOnScreen(at(Remote + std::string("mcActions/101"))));
    EXPECT_FALSE(at(Remote + std::string("BtnConfigurer")));
    NavigateurPageTelco* dots = remote()->NavigateurPage;
    EXPECT_TRUE(dots->visible());
    // Centred in the remote's 427 points: a navigator 127 wide would stand at (427 - 127) / 2 =
    // 150.
    EXPECT_EQ(dots->x(), (427 - dots->navigateurWidth) / 2);
}
