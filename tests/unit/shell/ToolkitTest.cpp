/*
 * Exercises the shell helpers against a simulated platform: the triage of service answers, the
 * guard that drops outdated callbacks, typed views, skinned buttons and the closing of screens.
 * The fixture starts an application whose event loop the tests turn by hand, so they can look at
 * the state both before and after queued work runs. Elements are added to the application's stage
 * and driven by simulated gestures, while the message box and the recorded host commands show what
 * the triage did. The guard is tested on its own, without an application.
 */
#include "TestPlatform.h"
#include "automation/Gestures.h"
#include "platform/display/RectElement.h"
#include "shell/AnswerTriage.h"
#include "shell/Application.h"
#include "shell/LatestRequest.h"
#include "shell/PlaceholderScreen.h"
#include "shell/RootViews.h"
#include "shell/SkinnedButton.h"
#include "shell/TypedView.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pupitre;

namespace {

// The document is held by a shared pointer, so the answer or the globals that receive it can keep
// it after this function returns.
XmlDocument parse(const char* xml) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string(xml);
    return doc;
}

// The three helpers give the outcomes the triage must tell apart: a request that failed and has no
// document, a request that succeeded but whose document carries a Msg, and one with ordinary
// content. The Msg holds a message name, not the text to show.
ServiceAnswer failure() { return ServiceAnswer{.ok = false, .document = nullptr, .error = "refused"}; }
ServiceAnswer msg() { return ServiceAnswer{.ok = true, .document = parse("<R><Msg>MsgErrListe</Msg></R>"), .error = ""}; }
ServiceAnswer document() { return ServiceAnswer{.ok = true, .document = parse("<R><Salle/></R>"), .error = ""}; }

} // namespace

class Toolkit : public ::testing::Test {
protected:
    void SetUp() override {
        // These two texts are what the triage cases expect on screen: MsgErrInternet for a network
        // failure, and MsgErrListe for the name carried by msg().
        app.globals.setFluxMsgXML(parse(R"(<Messages><Msg nom="MsgErrInternet" langue="fr">Pas de réseau</Msg>
<Msg nom="MsgErrListe" langue="fr">Liste refusée</Msg></Messages>)"));
        app.start();
        // Runs what the start left queued, so that each test begins with a settled application.
        platform.loopImpl.runPending();
    }
    mcMessage& box() { return *app.root->MessageUtilisateur; }

    // Declared before the application, which is built on it; members are destroyed in reverse
    // order, so the platform also outlives the application.
    test::TestPlatform platform;
    Application app{platform, ApplicationSettings{"http://svc/app/"}};
};

TEST_F(Toolkit, AnswerTriageFollowsItsRules) {
    using F = AnswerRules::Failure;
    using M = AnswerRules::Msg;
    // The defaults describe an answer that is not usable, shows nothing and sends nothing to the
    // host, so a row names only what differs from that.
    struct Case {
        const char* what;
        ServiceAnswer answer;
        AnswerRules rules = {};
        bool usable = false;
        std::string shown = {};
        std::optional<RootState> target = {};
        std::string hostCommand = {};
    };
    // The rows pair an answer with rules. A failure under the default rules shows its text with
    // Connexion as target, while sayAndStay() shows the same text with no target. A Msg makes the
    // answer unusable unless the rule is NotChecked, where the same document passes as usable.
    const Case cases[] = {
        {.what = "network failure reported", .answer = failure(), .shown = "Pas de réseau", .target = RootState::Connexion},
        {.what = "network failure ignored", .answer = failure(), .rules = {.failure = F::Ignore}},
        {.what = "Msg shown with its target",
         .answer = msg(),
         .rules = {.msgTarget = RootState::Demarrage},
         .shown = "Liste refusée",
         .target = RootState::Demarrage},
        {.what = "Msg shown where the panel is", .answer = msg(), .rules = {.msgTarget = std::nullopt}, .shown = "Liste refusée"},
        {.what = "Msg to the host", .answer = msg(), .rules = {.msg = M::HostMsgBox}, .hostCommand = "MsgErrListe"},
        {.what = "Msg dropped", .answer = msg(), .rules = {.msg = M::Drop}},
        {.what = "network failure said, panel stays",
         .answer = failure(),
         .rules = AnswerRules::sayAndStay(),
         .shown = "Pas de réseau"},
        {.what = "Msg said, panel stays", .answer = msg(), .rules = AnswerRules::sayAndStay(), .shown = "Liste refusée"},
        {.what = "document under say-and-stay", .answer = document(), .rules = AnswerRules::sayAndStay(), .usable = true},
        {.what = "Msg not looked for", .answer = msg(), .rules = {.msg = M::NotChecked}, .usable = true},
        {.what = "document", .answer = document(), .usable = true},
    };
    for (const Case& c : cases) {
        // All rows share one box and one command list; without this reset, a message or command
        // left by one row would count in the next.
        box().masquerMessage();
        platform.hostImpl.commands.clear();
        EXPECT_EQ(usableAnswer(app, c.answer, c.rules), c.usable) << c.what;
        EXPECT_EQ(box().estAffiche(), !c.shown.empty()) << c.what;
        // Text and target are compared only when the box should be visible, as a hidden box has no
        // expected content.
        if (!c.shown.empty()) {
            EXPECT_EQ(box().Message(), c.shown) << c.what;
            EXPECT_EQ(box().Etiquette(), c.target) << c.what;
        }
        // The host is expected to get the message name, MsgErrListe, and not its French text. If
        // no command was sent, at(0) throws and the test fails instead of reading past the end.
        if (c.hostCommand.empty()) EXPECT_TRUE(platform.hostImpl.commands.empty()) << c.what;
        else EXPECT_EQ(platform.hostImpl.commands.at(0), (std::pair<std::string, std::string>{"MsgBox", c.hostCommand}));
    }
}

TEST(LatestRequestGuard, OnlyTheLatestRoundAndALiveOwnerAreAnswered) {
    std::vector<int> seen;
    // Held by pointer so that the test can destroy the guard while a callback it wrapped still
    // exists.
    auto guard = std::make_unique<LatestRequest>();
    auto first = guard->latest([&](int v) { seen.push_back(v); });
    // A second latest() opens a new round, which outdates the first callback: 1 is dropped and
    // only 2 is recorded.
    auto second = guard->latest([&](int v) { seen.push_back(v); });
    first(1);
    second(2);
    EXPECT_EQ(seen, std::vector<int>{2});

    // Two requests of one round both count; next() drops both.
    guard->next();
    // Unlike latest(), current() joins the running round without ending it, so making b leaves a
    // valid and both 3 and 4 are recorded.
    auto a = guard->current([&](int v) { seen.push_back(v); });
    auto b = guard->current([&](int v) { seen.push_back(v); });
    a(3);
    b(4);
    auto late = guard->current([&](int v) { seen.push_back(v); });
    // The round ends between the making of the callback and its call, so 5 is dropped: what counts
    // is the round at the time of the call.
    guard->next();
    late(5);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4}));

    auto orphan = guard->latest([&](int v) { seen.push_back(v); });
    guard.reset();
    // The wrapped callback must notice that its guard is gone without reading it; 6 is not
    // recorded.
    orphan(6);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4})) << "nothing runs once the owner is gone";
}

TEST_F(Toolkit, TypedViewsAreResolvedOnceAndAMissingOneFailsLoudly) {
    // Both a display element and a view, so the typed view has to find the second interface from a
    // pointer to the first.
    struct Banner : display::Element, RefreshableView {
        void raffraichirSkin(const std::string&, bool) override { ++refreshed; }
        int refreshed = 0;
    };
    auto* banner = app.stage.add<Banner>();
    TypedView<RefreshableView> view(banner);
    ASSERT_TRUE(view);
    view->raffraichirSkin("x", false);
    EXPECT_EQ(banner->refreshed, 1);
    // After the removal the test asks only the view, not the raw banner pointer.
    banner->removeFromParent();
    EXPECT_FALSE(view) << "a screen that is gone reads as null";

    // Both elements bear the same name and neither is a StatusBarView, so the type alone decides:
    // the placeholder gives an empty view, the plain element throws.
    auto* placeholder = app.stage.add<PlaceholderScreen>("clipTimerMessages");
    EXPECT_FALSE(TypedView<StatusBarView>(placeholder)) << "a placeholder may lack its views";
    auto* plain = app.stage.add<display::Element>("clipTimerMessages");
    EXPECT_THROW(TypedView<StatusBarView>{plain}, MissingView);
}

TEST_F(Toolkit, ASkinnedButtonDimsOnPressThenUndimsAndActs) {
    int taps = 0;
    // A backdrop added before the button, large enough to receive a release that slides off it.
    auto* area = app.stage.add<display::RectElement>("area", display::Rect{0, 0, 1280, 750}, display::Color{0});
    auto* b = app.stage.add<SkinnedButton>(app);
    b->setOnTap([&] {
        // Checked inside the callback because only there can the order be seen; after the release,
        // the alpha would be 1 whichever came first.
        EXPECT_EQ(b->alpha(), 1) << "undimmed before it acts";
        ++taps;
    });
    b->add<display::RectElement>("face", display::Rect{100, 100, 200, 60}, display::Color{0xFFFFFF});
    Gestures finger(app.stage);
    finger.press(*b);
    EXPECT_EQ(b->alpha(), 0.5);
    EXPECT_EQ(taps, 0);
    finger.release(*b);
    EXPECT_EQ(b->alpha(), 1);
    EXPECT_EQ(taps, 1);

    // A press slid off onto the backdrop does not act.
    finger.press(*b);
    // The count stays at 1 because the release lands on another element than the press.
    finger.release(*area);
    EXPECT_EQ(taps, 1);

    // The callback may remove the button it belongs to.
    b->setOnTap([&] { b->removeFromParent(); });
    // This tap goes by coordinates: the face starts at (100, 100) and measures 200 by 60, so (200,
    // 130) is its middle.
    finger.tap(display::Point{200, 130});
    EXPECT_EQ(app.stage.numChildren(), 2u) << "the root and the backdrop remain";
}

// A screen closed from its own Close button leaves the tree at once, its opener is told then,
// and it is destroyed on the next turn, once the handler that asked has returned.
TEST_F(Toolkit, AClosedScreenLeavesAtOnceAndIsDestroyedOnTheNextTurn) {
    auto* opener = app.stage.add<display::Element>("opener");
    auto* screen = opener->add<display::Element>("dialog");
    // The reference tells whether the element still exists, which the raw pointer cannot do once
    // the screen is destroyed.
    display::ElementRef ref(screen);
    int told = 0;
    Navigation::whenClosed(*screen, [&] { ++told; });
    auto* close = addButton(app, *screen, {.name = "BtnFermer", .skin = "mcBtnConfigurer", .tap = [&] {
        app.navigation.close(*screen);
        EXPECT_EQ(opener->getChildByName("dialog"), nullptr) << "off the tree at once";
        EXPECT_EQ(told, 1) << "the opener is told at the close";
        EXPECT_TRUE(ref) << "still alive while its own handler runs";
        // The screen has left the tree but is still alive, so a repeated close is possible here;
        // it must not tell the opener again.
        app.navigation.close(*screen);
    }});
    close->add<display::RectElement>("face", display::Rect{100, 100, 200, 60}, display::Color{0xFFFFFF});
    Gestures(app.stage).tap(display::Point{200, 130});
    EXPECT_EQ(told, 1) << "a second close does nothing";
    EXPECT_TRUE(ref);
    platform.loopImpl.runPending();
    EXPECT_FALSE(ref) << "destroyed on the next turn";

    // Screens closed on the application's last turn go before the roles they use.
    {
        // A separate platform and application, so that the application can be destroyed inside the
        // test without touching the fixture's.
        test::TestPlatform other;
        auto last = std::make_unique<Application>(other, ApplicationSettings{"http://svc/app/"});
        auto* held = last->stage.add<display::Element>("dialog");
        display::ElementRef heldRef(held);
        last->navigation.close(*held);
        // The loop is not run between the close and this reset, so the screen is still waiting to
        // be destroyed when the application goes.
        last.reset();
        EXPECT_FALSE(heldRef);
    }
}
