// The status bar on the virtual clock: its tick and poll schedule, the clock and room texts,
// the unread counter and the return home after a while without touches.
#include "app/Panel.h"
#include "unit/messaging/MessagingFixture.h"
#include "shell/StatusBarTexts.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// The inherited helpers move the virtual clock and answer or fail the bar's requests, so no test
// here waits for real time.
class StatusBar : public MessagingTest {
protected:
    // A screen of the root other than the home screen, made the front screen.
    display::Element* remoteInFront() {
        auto* remote = app.root->add<display::Element>("remote");
        app.navigation.setFront(remote);
        return remote;
    }
};

TEST_F(StatusBar, FirstPollAfterTenSecondsThenAfterTheDrawnNumberOfOneSecondTicks) {
    // Local mode: the poll still goes to the service.
    app.globals.setCfgLocale("1");
    app.globals.setSiteURL("local/");
    EXPECT_EQ(bar().period(), 10000);
    // Stops just short of the ten seconds and then completes them, which pins the poll to that
    // moment rather than to some earlier tick.
    seconds(9.9);
    EXPECT_FALSE(polling());
    seconds(0.1);
    ASSERT_TRUE(polling());
    // Finding the text at position 0 means the address starts with it. The service's address is
    // used although local mode and a local site address are set.
    EXPECT_EQ(openUrl(Poll).rfind(std::string("http://svc/app/") + Poll + std::string(Ident).substr(1), 0), 0u) << openUrl(Poll);
    EXPECT_NE(openUrl(Poll).find("&var=" + std::to_string(platform.loopImpl.nowMs())), std::string::npos);

    platform.loopImpl.setRandom(0.5); // draws 3600 + 32400 × 0.5 ticks
    reply(Poll, summary({"0"}));
    EXPECT_EQ(bar().period(), 1000);
    EXPECT_EQ(bar().iAppelSuivant, 19800);
    // 3600 + 32400 × 0.5 = 19800 ticks of one second, so nothing may go out after 19799 and the
    // poll goes out on the next one.
    seconds(19799);
    EXPECT_FALSE(polling());
    seconds(1);
    EXPECT_TRUE(polling());
}

TEST_F(StatusBar, AFailedFirstPollStaysDueAtTheTenSecondPeriodUntilOneAnswers) {
    seconds(10);
    ASSERT_TRUE(platform.httpImpl.fail(Poll));
    // The failure reaches the bar only when the loop runs.
    platform.loopImpl.runPending();
    // This flag marks a poll as due at the next tick. A failure leaves it set and keeps the
    // ten-second period, and only an answer clears it and brings the one-second ticks.
    EXPECT_TRUE(bar().bPremierAppel);
    EXPECT_EQ(bar().period(), 10000);
    seconds(9.9);
    EXPECT_FALSE(polling());
    seconds(0.1);
    ASSERT_TRUE(polling()) << "the first poll is tried again";
    reply(Poll, summary({"0"}));
    EXPECT_EQ(bar().period(), 1000);
    EXPECT_EQ(bar().txtCompteurMessage->textContent(), "1 message");

    // Once an answer has come, a failed poll waits for the drawn number of ticks again.
    seconds(3600);
    ASSERT_TRUE(platform.httpImpl.fail(Poll));
    platform.loopImpl.runPending();
    EXPECT_FALSE(bar().bPremierAppel);
    seconds(3599);
    EXPECT_FALSE(polling());
    seconds(1);
    EXPECT_TRUE(polling());
    EXPECT_EQ(bar().txtCompteurMessage->textContent(), "1 message") << "a failed poll changes nothing";
}

TEST_F(StatusBar, FiveSecondTicksWhileTheCentreIsOpenAndAPollAtTheFirstTickAfterItCloses) {
    answerFirstPoll({"0", "0"});
    openCentre({{"1", "Un"}, {"2", "Deux"}});
    EXPECT_EQ(bar().period(), 5000);
    // Closing the centre marks a poll as due but leaves the five-second period in place until that
    // poll is answered, so it goes out one five-second tick later.
    tap("mcRacine/mcMessagerie/BtnFermer");
    EXPECT_FALSE(centre());
    EXPECT_TRUE(bar().bPremierAppel);
    seconds(4.9);
    EXPECT_FALSE(polling());
    seconds(0.1);
    ASSERT_TRUE(polling());
    reply(Poll, summary({"1", "1"}));
    EXPECT_EQ(bar().period(), 1000);
    EXPECT_EQ(bar().txtCompteurMessage->textContent(), "0 message");
}

// What the bar knows is drawn as soon as it shows, not at its first tick; the poll keeps its pace.
TEST_F(StatusBar, TheClockAndTheRoomShowAtOnceAndTheCountFollowsEachReadOrDeletion) {
    // The settings and the room must be there before the new bar is built, because its texts are
    // read below without moving the clock.
    terminal("<AffDate>1</AffDate><AffHeure>1</AffHeure><AffSalle>1</AffSalle>");
    app.globals.setLSalle("Salon");
    app.globals.setRoomLocked(true);
    auto fresh = std::make_unique<mcTimerMessage>(app);
    // Taken before the move, since the root owns the bar afterwards and fresh is empty.
    mcTimerMessage* shown = fresh.get();
    app.root->addChild(std::move(fresh));
    EXPECT_EQ(shown->txtDateHeure->textContent(), "07/03/2025 09:04:53");
    EXPECT_TRUE(shown->txtSalle->visible());
    EXPECT_EQ(shown->txtSalle->textContent(), "Salon");
    // Takes the extra bar away, so the polls checked below come from the fixture's own bar.
    shown->removeFromParent();

    app.globals.setRoomLocked(false);
    bar().setTxtSalle("Cuisine");
    platform.loopImpl.runPending();
    EXPECT_FALSE(bar().txtSalle->visible()) << "hidden at once in front of the home screen";
    EXPECT_FALSE(polling()) << "the first poll still comes after ten seconds";

    // Each value is one message's read flag, so two of the three are unread here.
    answerFirstPoll({"0", "0", "1"});
    openCentre({{"1", "Un"}, {"2", "Deux"}, {"3", "Trois", "1"}});
    tap(Lines + std::string("1"));
    EXPECT_FALSE(polling()) << "not before the service has the message read";
    // The answer to the read request is what sets off the poll, ahead of the bar's normal wait.
    // The new summary then leaves one unread message.
    reply("Cmde=marquer&", "<Resultat>OK</Resultat>");
    ASSERT_TRUE(polling());
    reply(Poll, summary({"1", "0", "1"}));
    EXPECT_EQ(bar().txtCompteurMessage->textContent(), "1 message");

    tap(Lines + std::string("2"));
    ASSERT_TRUE(platform.httpImpl.fail("Cmde=marquer&"));
    platform.loopImpl.runPending();
    EXPECT_FALSE(polling()) << "a failed read changes nothing";
}

// The pill's border and the room take the skin's accent, the home button's selected colour.
TEST_F(StatusBar, TheCounterAndTheRoomTakeTheSkinsAccent) {
    pugi::xml_node skins = app.globals.skinXML()->document_element().child("PlateForme");
    pugi::xml_node home = skins.find_child_by_attribute("Skin", "ref", "mcBtnAccueil");
    // Uses the existing home button entry if the skin has one and adds it otherwise, so the test
    // does not depend on what the fixture's skin contains.
    if (!home) {
        home = skins.append_child("Skin");
        home.append_attribute("ref").set_value("mcBtnAccueil");
    }
    // An existing first zone is dropped, so that the colour appended next is the only one to be
    // found.
    home.remove_child("texte1");
    pugi::xml_node zone = home.append_child("texte1");
    zone.append_attribute("colorON").set_value("0xF0A830");
    // A new bar is built after the skin was changed, and the colours are read from that one.
    auto fresh = std::make_unique<mcTimerMessage>(app);
    mcTimerMessage* shown = fresh.get();
    app.root->addChild(std::move(fresh));
    auto* pill = dynamic_cast<display::RectElement*>(shown->clipCompteurMessage->getChildByName("fond"));
    // Stops the test if the pill or its border is missing, since both are dereferenced below.
    ASSERT_TRUE(pill && pill->stroke());
    EXPECT_EQ(pill->stroke()->rgb, 0xF0A830u);
    EXPECT_EQ(shown->txtSalle->format().color, 0xF0A830u);
    shown->removeFromParent();
}

// Only a read flag of exactly 0 counts as unread, so the flags 2 and 0 give one message. The
// plural starts at two, and an answer without messages gives an empty text and hides the counter.
TEST_F(StatusBar, CounterTexts) {
    struct Case {
        std::vector<std::string> vus;
        const char* text;
    } cases[] = {
        {{}, ""}, {{"1", "1", "1"}, "0 message"}, {{"0"}, "1 message"}, {{"0", "1", "0"}, "2 messages"}, {{"2", "0"}, "1 message"},
    };
    seconds(10);
    for (const Case& c : cases) {
        reply(Poll, summary(c.vus));
        EXPECT_EQ(bar().txtCompteurMessage->textContent(), c.text) << c.vus.size() << " messages";
        // Looks at the first character: an empty expected text means a hidden counter.
        EXPECT_EQ(bar().clipCompteurMessage->visible(), *c.text != 0);
        // Makes the next one-second tick poll at once instead of after thousands of ticks. The
        // last round leaves a request open for the empty answer that follows the loop.
        bar().bPremierAppel = true;
        seconds(1);
    }
    // With nothing to count, the counter opens nothing.
    reply(Poll, "<Messages/>");
    bar().openMessageCentre();
    EXPECT_FALSE(centre());
    // A message without the flag is not counted as unread.
    EXPECT_EQ(StatusBarTexts::counter(parse("<M><Message Vu=\"0\"/><Message/></M>")->document_element()), "1 message");
}

TEST_F(StatusBar, DateAndTimeFromTheLocalClock) {
    // Ticks every 10 s until the first poll answer; the first one at 07/03/2025 09:05:03.
    struct Case {
        const char* date;
        const char* time;
        const char* text;
    } cases[] = {
        {"1", "0", "07/03/2025"},
        {"0", "1", " 09:05:13"},
        {"1", "1", "07/03/2025 09:05:23"},
        {"0", "0", "avant"},
    };
    // No poll is answered here, so the period stays at ten seconds and each round sees exactly one
    // tick.
    for (const Case& c : cases) {
        terminal(std::string("<AffDate>") + c.date + "</AffDate><AffHeure>" + c.time + "</AffHeure>");
        // A marker text: it is still there after the tick when both settings are 0, which shows
        // that the tick then leaves the field alone. With the time alone, the text keeps its
        // leading space.
        bar().txtDateHeure->setTextContent("avant");
        seconds(10);
        EXPECT_EQ(bar().txtDateHeure->textContent(), c.text) << c.date << c.time;
    }
    EXPECT_EQ(StatusBarTexts::dateTime({2025, 12, 31, 23, 59, 58}, true, true), "31/12/2025 23:59:58");
}

// The label needs AffSalle at 1 and, besides that, either a locked room or the multi-remote view
// in front. With AffSalle at 0 neither of the two is enough.
TEST_F(StatusBar, TheRoomLabelShowsForALockedRoomOrInFrontOfTheMultiRemoteView) {
    app.globals.setLSalle("Salon");
    auto* multi = app.root->add<display::Element>("multi");
    app.root->clipTelecommandes = multi;
    struct Case {
        bool locked;
        const char* affSalle;
        bool multiInFront;
        bool visible;
    } cases[] = {
        {true, "1", false, true},   {false, "1", true, true},  {false, "1", false, false},
        {true, "0", false, false}, {false, "0", true, false},
    };
    seconds(10);
    for (const Case& c : cases) {
        terminal(std::string("<AffSalle>") + c.affSalle + "</AffSalle>");
        app.globals.setRoomLocked(c.locked);
        app.navigation.setFront(c.multiInFront ? multi : app.root->clipAccueil.get());
        // Emptied before the tick, so finding the room's name afterwards proves that the tick
        // wrote it, even in the cases where the label is hidden.
        bar().setTxtSalle("");
        seconds(10);
        EXPECT_EQ(bar().txtSalle->visible(), c.visible) << c.locked << c.affSalle << c.multiInFront;
        EXPECT_EQ(bar().txtSalle->textContent(), "Salon") << "the tick rewrites the room text";
    }
}

// The return comes when the ticks since the last touch exceed the setting, so 30 acts at the 31st
// and 0 at the first. A negative setting or no terminal document turns it off.
TEST_F(StatusBar, IdleReturnHome) {
    struct Case {
        const char* name;
        const char* settings; // nullptr: no terminal document
        bool homeInFront;
        int ticks;      // one-second ticks without a touch after a touch
        int touchAfter; // a touch after that many of them; -1 none
        bool home;
    } cases[] = {
        {"30 s on a remote: not after 30 ticks", "<CptAccueil>30</CptAccueil>", false, 30, -1, false},
        {"30 s on a remote: home at the 31st", "<CptAccueil>30</CptAccueil>", false, 31, -1, true},
        {"a touch starts the count again", "<CptAccueil>30</CptAccueil>", false, 31, 20, false},
        {"no count on the home screen", "<CptAccueil>30</CptAccueil>", true, 100, -1, false},
        {"0: the first tick without a touch, even at home", "<CptAccueil>0</CptAccueil>", true, 1, -1, true},
        {"-1 never", "<CptAccueil>-1</CptAccueil>", false, 100, -1, false},
        {"no terminal document: never", nullptr, false, 100, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own platform and panel, so neither the idle count nor the front
        // screen carries over from the case before.
        TestPlatform p;
        Panel a{p, ApplicationSettings{"http://svc/app/"}};
        a.globals.setFluxMsgXML(app.globals.fluxMsgXML());
        a.globals.setSkinXML(app.globals.skinXML());
        a.globals.setListeSalles(app.globals.ListeSalles());
        if (c.settings) a.globals.setTerminalXML(parse(std::string("<Terminal>") + c.settings + "</Terminal>"));
        a.start();
        a.root->gotoEtat(RootState::AffichageAccueil);
        // Brings out the first poll. Its answer switches the bar to one-second ticks, which the
        // tick counts in the table rely on.
        p.loopImpl.advance(10'000);
        p.loopImpl.runPending();
        ASSERT_TRUE(p.httpImpl.answer(Poll, summary({"0"})));
        p.loopImpl.runPending();
        if (!c.homeInFront) a.navigation.setFront(a.root->add<display::Element>("remote"));
        a.navigation.setTypeEcran("AV"); // the way home empties it
        auto tick = [&] {
            p.loopImpl.advance(1000);
            p.loopImpl.runPending();
        };
        // A touch is used up by the next tick, so that tick is run here and does not belong to the
        // count.
        a.stage.pointerMove({400, 300});
        tick();
        for (int i = 0; i < c.ticks; ++i) {
            // In the case with a touch after 20 ticks, only 11 of the 31 remain after it, well
            // below 30.
            if (i == c.touchAfter) {
                a.stage.pointerMove({420, 300});
                tick();
            }
            tick();
        }
        // An emptied screen type is the sign of a return home, which also works where the home
        // screen was in front already.
        EXPECT_EQ(a.navigation.TypeEcran().empty(), c.home);
    }
}

TEST_F(StatusBar, APollAnswerHidesAShownMessageAndDropsItsTarget) {
    seconds(10);
    mcMessage& box = *app.root->MessageUtilisateur;
    box.afficherMessage("Réseau absent", false, RootState::Connexion);
    reply(Poll, summary({"0"}));
    EXPECT_FALSE(box.estAffiche());
    // Longer than the five seconds after which a message leads to its target in the next test, so
    // staying on the modules screen shows that the target is gone.
    seconds(6);
    EXPECT_EQ(state(), "AffichageModules");
}

TEST_F(StatusBar, AMsgAnswerStopsTheTickAndLeadsToSignIn) {
    seconds(10);
    reply(Poll, "<Messages><Msg>MsgErrIdentification</Msg></Messages>");
    // A period of 0 means that the tick has stopped.
    EXPECT_EQ(bar().period(), 0);
    mcMessage& box = *app.root->MessageUtilisateur;
    // The answer carries a message key, and the box shows the text found for it.
    EXPECT_EQ(box.Message(), "Identité refusée");
    EXPECT_EQ(box.Etiquette(), RootState::Connexion);
    seconds(5);
    EXPECT_EQ(state(), "Connexion");
    EXPECT_FALSE(app.root->clipTimerMessages) << "sign-in removes the bar";
}

TEST_F(StatusBar, SignInRemovesTheBarAndTheCentreItOpened) {
    answerFirstPoll();
    openCentre({{"1", "Un"}});
    app.root->gotoEtat(RootState::Connexion);
    EXPECT_FALSE(app.root->clipTimerMessages);
    EXPECT_FALSE(centre());
    // Three times the first poll's delay: a timer that outlived the bar would have sent a request
    // by now.
    seconds(30);
    EXPECT_FALSE(polling());
}

} // namespace
