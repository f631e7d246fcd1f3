#include "EquipmentRemoteFixture.h"
#include "remote/mcAccueil.h"

using namespace pupitre;
using namespace pupitre::test;

// A background picture or an answer that arrives after the user has left a screen (home, a
// home-automation screen) leaves that screen hidden, and the screen the user went to in front.

namespace {

const char* LateEquipment = R"(<M><Salle KSll="1">
<Mtrl KMtrl="6"><KMtrl>6</KMtrl><KCtgr>20</KCtgr><LCtgr>Box</LCtgr><PltPr>28</PltPr><URL>127.0.0.1:9000</URL></Mtrl>
<Mtrl KMtrl="7"><KMtrl>7</KMtrl><KCtgr>30</KCtgr><LCtgr>TV</LCtgr><PltPr>28</PltPr><URL>127.0.0.1:9000</URL></Mtrl>
</Salle></M>)";

const char* Page = "<Interface><Action Page=\"0\"><Kctn>101</Kctn><KMtrl>6</KMtrl><PsMtrc>mcC5</PsMtrc>"
                   "<KBtn>btn</KBtn><Vnc>0</Vnc><Cmprtmnt>1</Cmprtmnt><Cd_IR>c</Cd_IR></Action></Interface>";

} // namespace

class LateLoad : public EquipmentRemoteTest {
public:
    void SetUp() override { RemoteTest::SetUp(); }

    void home(const std::string& menuAV) { setUpHome(menuAV, LateEquipment); }
    void hold(const std::string& skin) { platform.picturesImpl.hold("img/skins/" + skin + ".png"); }
    void letGo(const std::string& skin) {
        platform.picturesImpl.letGo("img/skins/" + skin + ".png");
        platform.loopImpl.runPending();
    }
    // The home screen fixed an activity; in activity mode the single-remote view then loads the
    // activity list and its page.
    void openActivity() {
        Globals& g = app.globals;
        g.setKThematique("7");
        g.setKCategorie1("20");
        g.setKCategorie2("30");
        auto* accueil = dynamic_cast<mcAccueil*>(app.root->clipAccueil.get());
        accueil->KCategorie1Sel = "20";
        accueil->KCategorie2Sel = "30";
        app.root->gotoEtat(RootState::PrepareTelco);
        platform.loopImpl.runPending();
    }
    // The single-remote view drawn: the activity list and the page answered.
    void openSingleRemote() {
        openActivity();
        reply("Membre_Thematique.php", "<Activites/>");
        reply("InterfaceTU.php", Page);
    }
    void goHome() {
        app.root->gotoAccueil();
        platform.loopImpl.runPending();
    }
    // What a menu bar does when it opens a screen: the front screen hidden, the new one shown.
    void openFront(const std::string& field) {
        Navigation& navigation = app.navigation;
        if (FrontScreen* front = navigation.moduleCourant()) front->masquer();
        navigation.setFront(display::ElementRef(at("mcRacine/" + field)));
        navigation.moduleCourant()->afficher(true);
        platform.loopImpl.runPending();
    }
    void openModuleGroups() { openFront("clipDomotique"); }
    // The module groups opened and drawn: they show once the room's two documents are in.
    void showModuleGroups() {
        openModuleGroups();
        answerModuleGroups();
    }
    void answerModuleGroups() {
        reply("fgetAllGroupe_Module", "<Groupes/>");
        reply("fgetAllGroupe_Commande", "<Commandes/>");
    }
};

namespace {

// The single-remote view opened for the first time, its background still loading.
void firstSingleRemote(LateLoad& t) {
    t.home("3");
    t.hold("mcFondTU");
    t.openSingleRemote();
}

struct Case {
    const char* name;
    const char* left;  // the screen the user leaves before its load completes
    const char* front; // the screen the user went to
    void (*open)(LateLoad&);
    void (*leave)(LateLoad&);
    void (*complete)(LateLoad&);
};

const Case Cases[] = {
    {"SingleRemoteFirstOpenedThenHome", "clipTelcoUnique", "clipAccueil",
     &firstSingleRemote,
     [](LateLoad& t) { t.goHome(); }, [](LateLoad& t) { t.letGo("mcFondTU"); }},
    {"SingleRemoteReopenedThenHome", "clipTelcoUnique", "clipAccueil",
     [](LateLoad& t) {
         t.home("3");
         t.openSingleRemote();
         t.goHome();
         t.hold("mcFondTU");
         t.openSingleRemote();
     },
     [](LateLoad& t) { t.goHome(); }, [](LateLoad& t) { t.letGo("mcFondTU"); }},
    {"SingleRemoteThenModuleGroups", "clipTelcoUnique", "clipDomotique",
     &firstSingleRemote,
     [](LateLoad& t) { t.showModuleGroups(); }, [](LateLoad& t) { t.letGo("mcFondTU"); }},
    {"HomeThenModuleGroups", "clipAccueil", "clipDomotique",
     [](LateLoad& t) {
         t.hold("mcFondAccueil");
         t.home("3");
     },
     [](LateLoad& t) { t.showModuleGroups(); }, [](LateLoad& t) { t.letGo("mcFondAccueil"); }},
    {"MultiRemoteThenModuleGroups", "clipTelecommandes", "clipDomotique",
     [](LateLoad& t) {
         t.home("1");
         t.hold("mcFondTelco1");
         t.openActivity();
     },
     [](LateLoad& t) { t.showModuleGroups(); }, [](LateLoad& t) { t.letGo("mcFondTelco1"); }},
    {"IndividualRemoteThenModuleGroups", "clipTelcoIndiv", "clipDomotique",
     [](LateLoad& t) {
         t.home("3");
         t.hold("mcFondTI");
         t.openFront("clipTelcoIndiv");
     },
     [](LateLoad& t) { t.showModuleGroups(); }, [](LateLoad& t) { t.letGo("mcFondTI"); }},
    {"ModuleGroupsThenHome", "clipDomotique", "clipAccueil",
     [](LateLoad& t) {
         t.home("3");
         t.openModuleGroups();
     },
     [](LateLoad& t) { t.goHome(); },
     [](LateLoad& t) { t.answerModuleGroups(); }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

} // namespace

class LateLoadCase : public LateLoad, public ::testing::WithParamInterface<Case> {
protected:
    bool shown(const char* field) {
        display::Element* screen = at(std::string("mcRacine/") + field);
        return screen && visibleOnScreen(screen);
    }
};

TEST_P(LateLoadCase, TheScreenLeftStaysHidden) {
    const Case& c = GetParam();
    c.open(*this);
    c.leave(*this);
    ASSERT_FALSE(shown(c.left));
    c.complete(*this);
    EXPECT_FALSE(shown(c.left));
    EXPECT_TRUE(shown(c.front));
    EXPECT_EQ(app.navigation.ModuleCourant().get(), at(std::string("mcRacine/") + c.front));
}

INSTANTIATE_TEST_SUITE_P(Screens, LateLoadCase, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The view waits for its background only while it is in front: arriving in time, it shows.
TEST_F(LateLoad, TheSingleRemoteShowsOnceItsBackgroundArrivesInFront) {
    home("3");
    openSingleRemote();
    goHome();
    hold("mcFondTU");
    openSingleRemote();
    EXPECT_FALSE(at("mcRacine/clipTelcoUnique")->visible());
    letGo("mcFondTU");
    EXPECT_TRUE(visibleOnScreen(at("mcRacine/clipTelcoUnique/mcActions")));
}
