// What a press did not do is told on the status bar and on the pressed button: every kind of
// failure, on the virtual clock.
#include "../remote/RemoteFixture.h"
#include "platform/display/RectElement.h"
#include "remote/RemotePageOwner.h"
#include "remote/mcAction.h"
#include "remote/mcActions.h"
#include "shell/FailureNotice.h"

#include <functional>
#include "support/EngineProbe.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// The overrides do nothing because the tests observe the notice line, the button outline and the
// outgoing traffic, not page changes or swipes.
struct Owner : RemotePageOwner {
    void afficheMatrice() override {}
    void gotoPage(int) override {}
    void onSwipe(const display::Event&) override {}
    void afficheActivites() override {}
};

// The first text names an equipment that cannot be found. The next seven are reasons, joined to a
// name as "Téléviseur : pas de réponse de l'appareil". The last takes the number of failed steps
// in place of {n}. The list is at namespace scope, so its backing array lives as long as the list
// itself.
const std::initializer_list<std::pair<const char*, const char*>> NoticeCatalogue = {
    {"MsgEchecMateriel", "Commande"},
    {"MsgEchecRefus", "commande refusée par l'appareil"},
    {"MsgEchecStatut", "l'appareil a répondu par une erreur"},
    {"MsgEchecSilence", "pas de réponse de l'appareil"},
    {"MsgEchecInjoignable", "appareil injoignable"},
    {"MsgEchecOccupe", "l'émetteur est resté occupé"},
    {"MsgEchecPasserelle", "la passerelle a refusé la session"},
    {"MsgEchecApplication", "application introuvable sur ce terminal"},
    {"MsgEchecCommandes", "{n} commandes sans réponse"},
};

// The equipment of the page: its driver fields come before the action's in the command record.
std::string equipment(const std::string& key, const std::string& label, const std::string& driver) {
    // The key is written twice, as the attribute and as the KMtrl element. The arguments are
    // joined as raw XML, so a text containing "<" would break the document.
    return "<Mtrl KMtrl=\"" + key + "\"><KMtrl>" + key + "</KMtrl>" + driver + "<LMtrl>" + label +
           "</LMtrl><LCtgr>TV</LCtgr></Mtrl>";
}
// These fragments go into the driver argument of equipment() and decide where a test sees the
// command leave: as an HTTP request, on TCP connection 0 for infrared, or on TCP connection 4 for
// the gateway.
const char* ViaHttp = "<PltPr>3</PltPr>";
const char* ViaInfrared = "<PltPr>7</PltPr><KMdlIR>1</KMdlIR>";
const char* ViaGateway = "<PltPr>17</PltPr>";

// Builds one button of page 0, the page that build() selects. The fields argument replaces the
// default Cmprtmnt instead of adding to it, so a caller that passes its own fields must include
// Cmprtmnt again.
std::string action(const std::string& key, const std::string& KMtrl, const std::string& pos, const std::string& code,
                   const std::string& fields = "<Cmprtmnt>1</Cmprtmnt>") {
    return "<Action Page=\"0\"><Kctn>" + key + "</Kctn><Pg>0</Pg><KMtrl>" + KMtrl + "</KMtrl><PsMtrc>" + pos +
           "</PsMtrc><KBtn>btn</KBtn><Vnc>0</Vnc><Cd_IR>" + code + "</Cd_IR>" + fields + "</Action>";
}

} // namespace

// The members are public because the fault functions of KindCase are plain lambdas outside the
// class, and they call accept() and answerAll() on the fixture.
class Notices : public RemoteTest {
public:
    void SetUp() override {
        RemoteTest::SetUp();
        // Every action built here names "btn" as its KBtn, and this is the picture of that name in
        // the skin folder.
        platform.storageImpl.write("img/skins/btn.png", FakePictures::encode(30, 30));
        app.root->setVisible(false);
        addCatalogue(NoticeCatalogue);
        // Module 1 and connector 3 are the address 1:3 that reappears in the unit's replies,
        // ERR_1:3 and busyIR,1:3. Changing them here means changing those replies too.
        app.emetteur.setDeviceList(Emetteur::DeviceList::GlobalCache, parse(
            "<Liste><IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>10.0.0.7</AdresseIPDirecte>"
            "<AdresseModule>1</AdresseModule><AdresseConnecteur>3</AdresseConnecteur></IRT></Liste>"));
        app.emetteur.applyProfileAddresses(ProfileAddresses{.ServeurOWNIP = "10.0.0.13", .ServeurOWNPort = 20000});
        // Ties request timeouts to the virtual clock, so that advancing by
        // PUPITRE_REQUEST_TIMEOUT_MS makes an unanswered request fail without real waiting.
        platform.httpImpl.timeOutOn(platform.loopImpl);
        // A desktop panel opens no Android application.
        platform.hostImpl.opensApplications = false;
    }
    // Wraps the equipment in room 1. The notice takes the equipment's name from this document, so
    // tests call it before they press anything.
    void home(const std::string& materiels) {
        app.globals.setMonMateriel(parse("<Materiel><Salle KSll=\"1\">" + materiels + "</Salle></Materiel>"));
    }
    // Puts a fresh button layer on the stage. The owner gets its actions and page first and the
    // layer its grid, because afficheActions works from them. runPending then lets queued work
    // finish, so that the buttons can be pressed on return.
    mcActions& build(const std::string& actions) {
        owner.lvMesActions = parse("<Interface>" + actions + "</Interface>");
        owner.setCurPage(0);
        layer = app.stage.add<mcActions>(app, owner);
        layer->MatriceCourante = app.globals.matriceTUXML();
        layer->afficheActions(owner);
        platform.loopImpl.runPending();
        return *layer;
    }
    std::string path(const std::string& key) { return "mcActions/" + key; }
    void advance(std::int64_t ms) { platform.loopImpl.advance(ms); }
    const std::string& notice() const { return app.failureNotice.text(); }
    bool outlined() const { return app.failureNotice.outlineShown(); }
    // The Global Caché unit and the gateway accept every connection that is being made.
    void accept() {
        // Five covers indices 0 to 4, which includes the two the tests talk to, 0 and 4. The state
        // check leaves connections alone that are idle or already accepted.
        for (std::size_t i = 0; i < 5; ++i)
            if (platform.tcp(i).state() == TcpConnection::State::Connecting) platform.tcp(i).acceptConnection();
    }
    // Answers every open request of the devices with this status.
    void answerAll(int status) {
        // A request is answered only if findOpen returns its own index, which skips those already
        // finished. The count is read again on each pass, so a request added during the loop gets
        // its turn as well.
        for (std::size_t i = 0; i < platform.httpImpl.count(); ++i)
            if (platform.httpImpl.findOpen(platform.httpImpl.request(i).url) == int(i))
                platform.httpImpl.answer(i, "", status);
        platform.loopImpl.runPending();
    }

    // A state reset key of the page, tapped.
    void resetKey(const std::string& code) {
        // An advanced action of the special kind, with its picture of its own.
        platform.storageImpl.write(app.globals.getBtnActionRep() + "9.png", FakePictures::encode(30, 30));
        // action() always writes Vnc 0, so the twelve characters of that element are swapped for
        // Vnc 1 before the layer is built.
        std::string key = action("9", "5", "mcB3", code, "<Cmprtmnt>2</Cmprtmnt>");
        build(key.replace(key.find("<Vnc>0</Vnc>"), 12, "<Vnc>1</Vnc>"));
        tap(path("9"));
    }

    Owner owner;
    // Obtained from the stage and never deleted here. It points at the layer of the latest build()
    // and is null before the first.
    mcActions* layer = nullptr;
    // Counts engine failures, but only in the test that wraps onFailed.
    int failures = 0;
};

// One way for a press to fail. The test builds a button from driver, code and behaviour, taps it,
// runs fault to provoke the failure and expects reason after the label. The name becomes part of
// the test name, so it must be unique and hold only letters, digits and underscores.
struct KindCase {
    const char* name;
    const char* driver;
    std::string code;
    std::string behaviour;
    std::function<void(Notices&, TestPlatform&)> fault;
    const char* reason;
};

class EveryKind : public Notices, public ::testing::WithParamInterface<KindCase> {};

// The outline and the line start together but end apart: the outline is gone after OutlineMs, the
// line after ShowMs. The second advance covers only the difference, so both together add up to
// ShowMs.
TEST_P(EveryKind, ShowsOneLineNamingTheEquipmentAndOutlinesTheButtonForAMoment) {
    const KindCase& c = GetParam();
    home(equipment("5", "Téléviseur", c.driver));
    build(action("1", "5", "mcA1", c.code, c.behaviour));
    tap(path("1"));
    c.fault(*this, platform);
    platform.loopImpl.runPending();
    EXPECT_EQ(notice(), std::string("Téléviseur : ") + c.reason);
    EXPECT_TRUE(outlined());
    EXPECT_FALSE(app.emetteur.bActionEnCours()) << "never a box to close: the panel takes presses";
    advance(FailureNotice::OutlineMs);
    EXPECT_FALSE(outlined()) << "the button's failure state is short";
    EXPECT_EQ(notice(), std::string("Téléviseur : ") + c.reason);
    advance(FailureNotice::ShowMs - FailureNotice::OutlineMs);
    EXPECT_EQ(notice(), "") << "the line goes after its time";
}

// Eight cases cover seven reasons, because a refused HTTP request and a refused TCP connection
// both read as "appareil injoignable". The application case has an empty fault: the press itself
// fails, since SetUp makes the host open no applications.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    ::testing::Values(
        KindCase{"DeviceRefuses", ViaInfrared, "1,38000,1,1,341,170,21", "<Cmprtmnt>1</Cmprtmnt>",
                 [](Notices& t, TestPlatform& p) {
                     t.accept();
                     p.tcp(0).receive("ERR_1:3,014\r");
                 },
                 "commande refusée par l'appareil"},
        KindCase{"HttpErrorStatus", ViaHttp, "http://10.0.0.20/on", "<Cmprtmnt>1</Cmprtmnt>",
                 [](Notices& t, TestPlatform&) { t.answerAll(500); }, "l'appareil a répondu par une erreur"},
        KindCase{"NoAnswerInTime", ViaHttp, "http://10.0.0.20/on", "<Cmprtmnt>1</Cmprtmnt>",
                 [](Notices&, TestPlatform& p) { p.loopImpl.advance(PUPITRE_REQUEST_TIMEOUT_MS); },
                 "pas de réponse de l'appareil"},
        KindCase{"ConnectionRefused", ViaHttp, "http://10.0.0.20/on", "<Cmprtmnt>1</Cmprtmnt>",
                 [](Notices&, TestPlatform& p) { p.httpImpl.fail(std::size_t(p.httpImpl.findOpen("10.0.0.20"))); },
                 "appareil injoignable"},
        KindCase{"TcpConnectionRefused", ViaInfrared, "1,38000,1,1,341,170,21", "<Cmprtmnt>1</Cmprtmnt>",
                 [](Notices&, TestPlatform& p) { p.tcp(0).refuseConnection(); }, "appareil injoignable"},
        KindCase{"StillBusyAfterTheRetries", ViaInfrared, "1,38000,1,1,341,170,21", "<Cmprtmnt>1</Cmprtmnt>",
                 [](Notices& t, TestPlatform& p) {
                     t.accept();
                     // One busy reply is not yet a failure. Four of them, each followed by 150 ms
                     // for the next attempt, bring the emitter to give up.
                     for (int i = 0; i < 4; ++i) {
                         p.tcp(0).receive("busyIR,1:3,1\r");
                         p.loopImpl.advance(150);
                     }
                 },
                 "l'émetteur est resté occupé"},
        KindCase{"GatewayRefusesTheSession", ViaGateway, "*1*1*11##", "<Cmprtmnt>1</Cmprtmnt>",
                 [](Notices& t, TestPlatform& p) {
                     t.accept();
                     // The first reply is an acknowledgement and the second a refusal, so the
                     // connection is up when the failure comes and the reason is the session, not
                     // reachability.
                     p.tcp(4).receive("*#*1##");
                     p.tcp(4).receive("*#*0##");
                 },
                 "la passerelle a refusé la session"},
        KindCase{"ApplicationThePanelCannotOpen", ViaHttp, "QOR:APP-com.example.tv/.Main", "<Cmprtmnt>2</Cmprtmnt>",
                 [](Notices&, TestPlatform&) {}, "application introuvable sur ce terminal"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Notices, TheLatestFailureWinsAndASuccessfulPressEndsIt) {
    home(equipment("5", "Téléviseur", ViaHttp) + equipment("6", "Ampli", ViaHttp));
    build(action("1", "5", "mcA1", "http://10.0.0.20/on") + action("2", "6", "mcA5", "http://10.0.0.21/on"));
    tap(path("1"));
    answerAll(500);
    tap(path("2"));
    // The second press is left unanswered, so its reason differs from the first one's and the line
    // shows which failure it belongs to.
    platform.loopImpl.advance(PUPITRE_REQUEST_TIMEOUT_MS);
    EXPECT_EQ(notice(), "Ampli : pas de réponse de l'appareil") << "one line: the latest";
    tap(path("1"));
    answerAll(200);
    // The line is expected to go within WatchMs of the good answer. This tells something only
    // while WatchMs is shorter than ShowMs; otherwise the line would end by its own time.
    advance(FailureNotice::WatchMs);
    EXPECT_EQ(notice(), "") << "a press that did what it asked ends the line";
}

TEST_F(Notices, ScreenChangeEndsTheLine) {
    home(equipment("5", "Téléviseur", ViaHttp));
    build(action("1", "5", "mcA1", "http://10.0.0.20/on"));
    tap(path("1"));
    answerAll(500);
    // Without this check the test would also pass if no line had ever appeared.
    ASSERT_NE(notice(), "");
    // Any other element in front counts as a screen change; the root serves when the stage has no
    // backdrop.
    app.navigation.setFront(display::ElementRef(app.stage.find("backdrop") ? app.stage.find("backdrop") : app.root));
    advance(FailureNotice::WatchMs);
    EXPECT_EQ(notice(), "");
}

TEST_F(Notices, AHeldActionThatFailsAtEveryRepeatIsToldOnce) {
    // The capture copies the existing handler before the assignment replaces it. Calling it keeps
    // the notice working, while the wrapper counts every failure, including those that are not
    // told.
    app.emetteur.onFailed = [this, inner = app.emetteur.onFailed](const EngineFailure& f) {
        ++failures;
        inner(f);
    };
    home(equipment("5", "Ampli", ViaHttp));
    build(action("1", "5", "mcA1", "http://10.0.0.20/volume",
                 "<Cmprtmnt>1</Cmprtmnt><PtRptr>1</PtRptr><PsvntRpt>300</PsvntRpt><FrqncRpt>200</FrqncRpt>"));
    press(path("1"));
    // Eighty steps of 100 ms make 8000 ms. With a failure every 200 ms that is close to 40, so the
    // bound of 30 below leaves room for the delay before the first repeat.
    for (int t = 0; t < 8000; t += 100) {
        answerAll(500);
        if (t == 500) {
            EXPECT_EQ(notice(), "Ampli : l'appareil a répondu par une erreur");
        }
        advance(100);
    }
    EXPECT_GT(failures, 30);
    EXPECT_EQ(notice(), "") << "told once, gone after its time, not told again while held";
    releaseAt(path("1"));
}

TEST_F(Notices, AWalkGoesOnAndItsEndCountsTheFailedSteps) {
    home(equipment("5", "Téléviseur", ViaHttp));
    std::string steps = "<Sequences>";
    // Each step has its own address, so the requests are told apart; they are numbered 0, 1 and 2
    // in sending order.
    for (const char* step : {"a", "b", "c"})
        steps += std::string("<Seq><KMtrl>5</KMtrl><PltPr>3</PltPr><Cd_IR>http://10.0.0.20/") + step + "</Cd_IR><Ps>100</Ps></Seq>";
    build(action("1", "5", "mcA1", "seq", "<Cmprtmnt>3</Cmprtmnt>" + steps + "</Sequences>"));
    tap(path("1"));
    // The first step fails by status and the second by connection, with 100 ms between steps as
    // set in Ps. The third succeeds, so the final count is 2 of 3 and the line gives a number
    // instead of one reason.
    platform.httpImpl.answer(0, "", 500);
    advance(100);
    EXPECT_EQ(notice(), "") << "nothing while the walk goes on";
    platform.httpImpl.fail(1);
    advance(100);
    platform.httpImpl.answer(2, "", 200);
    EXPECT_EQ(platform.httpImpl.count(), 3u) << "every step was sent";
    advance(100);
    platform.loopImpl.runPending();
    EXPECT_FALSE(app.emetteur.bActionEnCours());
    EXPECT_EQ(notice(), "2 commandes sans réponse");
    EXPECT_TRUE(outlined());
}

TEST_F(Notices, AnEquipmentWithoutLabelIsNamedByItsCategoryAndAnUnknownOneAsACommand) {
    // There is no LMtrl here, so the name falls back to LCtgr. Key 99 is not in the room at all
    // and falls back to the catalogue's "Commande".
    home("<Mtrl KMtrl=\"5\"><KMtrl>5</KMtrl><PltPr>3</PltPr><LCtgr>Vidéoprojecteur</LCtgr></Mtrl>");
    EXPECT_EQ(app.failureNotice.lineOf(FailureKind::NoAnswer, "5"), "Vidéoprojecteur : pas de réponse de l'appareil");
    EXPECT_EQ(app.failureNotice.lineOf(FailureKind::NoAnswer, "99"), "Commande : pas de réponse de l'appareil");
    // Guards against a failure kind without a catalogue key, which would leave the line without
    // its reason.
    for (FailureKind kind : {FailureKind::Refused, FailureKind::ErrorStatus, FailureKind::NoAnswer, FailureKind::Unreachable,
                             FailureKind::StillBusy, FailureKind::GatewayRefused, FailureKind::NoApplication})
        EXPECT_STRNE(FailureNotice::reasonKey(kind), "") << int(kind);
}

// Send anyway: a finger resting on a remembered command brightens it and its release sends it.
TEST_F(Notices, ALongPressSendsWhatTheStateMemoryWouldSkip) {
    // The stored state 2-1 already has the value 1, which is why a plain tap of action 1 sends
    // nothing. The memory fields below make the actions consult it.
    home("<Mtrl KMtrl=\"5\"><KMtrl>5</KMtrl><PltPr>3</PltPr><LMtrl>Téléviseur</LMtrl><LnEtt Id=\"2-1\">1</LnEtt></Mtrl>");
    const std::string memory = "<Cmprtmnt>1</Cmprtmnt><EttMmrs>1</EttMmrs><Lnnff>2</Lnnff>";
    build(action("1", "5", "mcA1", "http://10.0.0.20/on", memory) +
          action("3", "5", "mcA5", "http://10.0.0.20/up", memory + "<PtRptr>1</PtRptr><PsvntRpt>300</PsvntRpt><FrqncRpt>200</FrqncRpt>"));
    tap(path("1"));
    EXPECT_EQ(platform.httpImpl.count(), 0u) << "a plain press: the television is on already";
    press(path("1"));
    // Stops 1 ms short of the threshold, so the next advance of 1 ms pins the exact moment the
    // long press shows.
    advance(Globals::DefaultLongPressMs - 1);
    EXPECT_FALSE(app.stage.find("SendAnyway"));
    advance(1);
    EXPECT_TRUE(app.stage.find("SendAnyway")) << "the long press shows while the finger is down";
    EXPECT_EQ(layer->element(1)->alpha(), 1);
    releaseAt(path("1"));
    EXPECT_FALSE(app.stage.find("SendAnyway"));
    // An assertion that ends the test, because request(0) below needs a request to exist.
    ASSERT_EQ(platform.httpImpl.count(), 1u);
    EXPECT_EQ(platform.httpImpl.request(0).url, "http://10.0.0.20/on");
    answerAll(200);
    tap(path("1"));
    EXPECT_EQ(platform.httpImpl.count(), 1u) << "the state is recorded: the next plain press skips again";
    // A repeating action keeps its repeat: no long press there.
    press(path("3"));
    advance(Globals::DefaultLongPressMs + 100);
    EXPECT_FALSE(app.stage.find("SendAnyway"));
    releaseAt(path("3"));
}

TEST_F(Notices, TheStateResetForgetsTheRoomsStatesOrEveryRoomsAndSaysSo) {
    addCatalogue({{"MsgEtatsOublies", "États oubliés"}});
    app.globals.setMonMateriel(parse(
        "<Materiel><Salle KSll=\"1\"><Mtrl KMtrl=\"5\"><LnEtt Id=\"2-1\">1</LnEtt></Mtrl></Salle>"
        "<Salle KSll=\"2\"><Mtrl KMtrl=\"6\"><LnEtt Id=\"4-3\">3</LnEtt></Mtrl></Salle></Materiel>"));
    // Reads the live document on each call, so it sees the effect of a reset. A missing node and
    // an empty one both give an empty string.
    auto stateOf = [this](const char* room) {
        return std::string(app.globals.monMateriel()->document_element()
                               .find_child_by_attribute("Salle", "KSll", room)
                               .child("Mtrl")
                               .child_value("LnEtt"));
    };
    resetKey("QOR:RAZETATS");
    EXPECT_EQ(stateOf("1"), "");
    EXPECT_EQ(stateOf("2"), "3") << "another room keeps its states";
    EXPECT_EQ(notice(), "États oubliés");
    // Only the TOUT form reaches room 2, whose state was still 3 after the plain reset.
    resetKey("QOR:RAZETATS-TOUT");
    EXPECT_EQ(stateOf("2"), "");
}
