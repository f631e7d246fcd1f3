/*
 * Drives the PIN lock through the real screens: a tap on a locked button opens the keypad, a typed
 * PIN either refuses or lets the held action run, and the effect is read from the panel or the
 * fake host. A table of three actions (edit mode, quit, sign-out) feeds the first two tests, and
 * the others mostly use quit. Lockout and relock times run on the fake loop, so time passes only
 * through advance(). Tests that need the lock call setPin before the tap that should be asked;
 * without a PIN nothing asks.
 */
#include "LockFixture.h"

#include "platform/display/TextField.h"
#include "shell/PinDialog.h"

#include <functional>

using namespace pupitre;
using namespace pupitre::test;

namespace {

// Each action behind the lock: how to reach it, how to ask for it, and whether it ran.
struct LockedAction {
    const char* name;
    std::function<void()> reach;
    std::function<void()> ask;
    // May act as well as look: the quit entry answers a pending confirmation before it reads the
    // count.
    std::function<bool()> ran;
};

} // namespace

class EditingLockTest : public LockTest {
protected:
    // The lambdas capture the fixture, so the entries must not outlive the test that built them.
    std::vector<LockedAction> actions() {
        return {
            {"edit mode", [this] { showIndividualRemote(); },
             [this] { tap(Remote + std::string("BtnConfigurer")); },
             [this] { return individualRemote() && individualRemote()->bConfiguration; }},
            // Quitter asks once more, for itself, after the lock.
            {"quit", [this] { goHome(); }, [this] { tap(Home + std::string("BtnExit")); },
             [this] {
                 // Before the PIN is accepted there should be no question, so nothing is tapped
                 // and the count stays 0. If quitting slipped past the lock, this would confirm it
                 // and the EXPECT_FALSE checks would fail.
                 if (app.root->MessageUtilisateur->asksQuestion()) tap("mcRacine/MessageUtilisateur/BtnConfirmer");
                 // Exactly one, so this entry can succeed once per test; a second quit would make
                 // the count 2 and read as not run.
                 return platform.hostImpl.quits == 1;
             }},
            // Last: signing out leaves the home screen.
            {"sign-out", [this] { goHome(); }, [this] { tap(Home + std::string("BtnConnexion")); },
             [this] { return state() == "Connexion"; }},
        };
    }
};

TEST_F(EditingLockTest, EachLockedActionAsksAWrongPinIsRefusedAndTheRightOneLetsItRun) {
    setPin(Pin);
    for (const LockedAction& action : actions()) {
        SCOPED_TRACE(action.name);
        action.reach();
        action.ask();
        ASSERT_TRUE(dialogShown());
        EXPECT_FALSE(action.ran());

        typePin("1357");
        EXPECT_TRUE(dialogShown());
        EXPECT_EQ(dialogMessage(), "Code incorrect");
        EXPECT_FALSE(action.ran());

        typePin(Pin);
        EXPECT_FALSE(dialogShown());
        EXPECT_TRUE(action.ran());
        // The right PIN leaves the lock open for a while, so without this the next action would
        // run unasked and fail the dialogShown assertion.
        app.editingLock.lock();
    }
}

TEST_F(EditingLockTest, WithoutAPinEveryActionRunsAtOnce) {
    for (const LockedAction& action : actions()) {
        SCOPED_TRACE(action.name);
        action.reach();
        action.ask();
        EXPECT_FALSE(dialogShown());
        EXPECT_TRUE(action.ran());
    }
}

TEST_F(EditingLockTest, CancelOrEscapeRunsNothingAndTheNextTapAsksAgain) {
    setPin(Pin);
    goHome();
    // The second pass also proves that Annuler left the lock closed, since the same tap must ask
    // again before Escape is tried.
    for (bool byEscape : {false, true}) {
        tap(Home + std::string("BtnExit"));
        ASSERT_TRUE(dialogShown());
        if (byEscape) EXPECT_TRUE(app.stage.keyPress(display::Stage::Key::Escape));
        else tap(Dialog + std::string("BtnAnnuler"));
        EXPECT_FALSE(dialogShown()) << (byEscape ? "Escape" : "Annuler");
        EXPECT_EQ(platform.hostImpl.quits, 0);
    }
    tap(Home + std::string("BtnExit"));
    EXPECT_TRUE(dialogShown());
}

TEST_F(EditingLockTest, ClearEmptiesTheDotsAndTheKeypadTakesAtMostEightDigits) {
    setPin(Pin);
    goHome();
    tap(Home + std::string("BtnExit"));
    auto* pinDialog = dynamic_cast<PinDialog*>(at("mcRacine/mcCodeVerrou"));
    ASSERT_TRUE(pinDialog);
    // Ten taps against a limit of eight: the last two are dropped rather than replacing earlier
    // digits or submitting the code.
    for (int i = 0; i < 10; ++i) tap(Dialog + std::string("BtnChiffre7"));
    EXPECT_EQ(pinDialog->digits(), "77777777");
    auto* dots = dynamic_cast<display::TextField*>(at(Dialog + std::string("TxtCode")));
    // Dots, never the digits themselves.
    EXPECT_EQ(dots->textContent(), "\u25CF  \u25CF  \u25CF  \u25CF  \u25CF  \u25CF  \u25CF  \u25CF");
    tap(Dialog + std::string("BtnEffacer"));
    EXPECT_EQ(pinDialog->digits(), "");
    // An empty entry shows four hollow dots, although eight filled ones stood there a moment
    // before.
    EXPECT_EQ(dots->textContent(), "\u25CB  \u25CB  \u25CB  \u25CB");
}

TEST_F(EditingLockTest, FiveWrongPinsCloseTheKeypadForAMinuteWithACountdown) {
    setPin(Pin);
    goHome();
    tap(Home + std::string("BtnExit"));
    // Four misses still give the ordinary refusal; only the fifth starts the 60 second wait.
    for (int i = 0; i < 4; ++i) typePin("0000");
    EXPECT_EQ(dialogMessage(), "Code incorrect");
    typePin("0000");
    EXPECT_EQ(dialogMessage(), "Réessayez dans 60 s");
    EXPECT_EQ(at(Dialog + std::string("BtnChiffre1"))->alpha(), 0.35);

    // Even the right PIN is not taken meanwhile.
    typePin(Pin);
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(platform.hostImpl.quits, 0);
    EXPECT_EQ(at(Dialog + std::string("BtnChiffre1"))->alpha(), 0.35);

    // 60 - 30 = 30 seconds left, which also shows that the PIN typed during the wait did not
    // restart the countdown.
    platform.loopImpl.advance(30000);
    EXPECT_EQ(dialogMessage(), "Réessayez dans 30 s");
    platform.loopImpl.advance(30000);
    EXPECT_EQ(dialogMessage(), "");
    EXPECT_EQ(at(Dialog + std::string("BtnChiffre1"))->alpha(), 1);
    typePin(Pin);
    EXPECT_FALSE(dialogShown());
    tap("mcRacine/MessageUtilisateur/BtnConfirmer"); // Quitter asks for itself
    EXPECT_EQ(platform.hostImpl.quits, 1);
}

TEST_F(EditingLockTest, ARightPinHoldsWhileThePanelIsUsedAndTheLockReturnsAfterIdleOrGoingHome) {
    setPin(Pin);
    setting("DureeDeverrou", "3");
    goHome();
    tap(Home + std::string("BtnExit"));
    typePin(Pin);
    tap("mcRacine/MessageUtilisateur/BtnConfirmer"); // Quitter asks for itself
    ASSERT_EQ(platform.hostImpl.quits, 1);

    // Used within the three minutes, the lock stays open.
    platform.loopImpl.advance(2 * 60000);
    // This use at two minutes restarts the idle count. Counted from the PIN alone, the lock would
    // close one minute from here.
    tap(Home + std::string("BtnExit"));
    EXPECT_FALSE(dialogShown());
    tap("mcRacine/MessageUtilisateur/BtnConfirmer"); // Quitter asks for itself
    EXPECT_EQ(platform.hostImpl.quits, 2);
    // One millisecond short of three minutes since the last tap, and almost five since the PIN was
    // typed.
    platform.loopImpl.advance(3 * 60000 - 1);
    EXPECT_FALSE(app.editingLock.locked());

    // Three minutes untouched close it.
    platform.loopImpl.advance(1);
    EXPECT_TRUE(app.editingLock.locked());
    tap(Home + std::string("BtnExit"));
    EXPECT_TRUE(dialogShown());
    typePin(Pin);
    tap("mcRacine/MessageUtilisateur/BtnConfirmer"); // Quitter asks for itself
    EXPECT_EQ(platform.hostImpl.quits, 3);

    // Going home closes it too, and the remote's edit mode asks again.
    showIndividualRemote();
    // The PIN typed just above had opened the lock and no time has passed since, so only the
    // return home can have closed it.
    goHome();
    EXPECT_TRUE(app.editingLock.locked());
}

TEST_F(EditingLockTest, GoingHomeWhileTheKeypadIsOpenClosesItAndRunsNothing) {
    setPin(Pin);
    showIndividualRemote();
    tap(Remote + std::string("BtnConfigurer"));
    ASSERT_TRUE(dialogShown());
    goHome();
    EXPECT_FALSE(dialogShown());
    // Going home may leave no individual remote at all, hence the null check before its flag is
    // read.
    EXPECT_FALSE(individualRemote() && individualRemote()->bConfiguration);
}

TEST_F(EditingLockTest, LeavingEditModeNeverAsks) {
    showIndividualRemote();
    tap(Remote + std::string("BtnConfigurer"));
    ASSERT_TRUE(individualRemote()->bConfiguration);
    // Set only now, so that entering edit mode above needed no PIN and the next tap tests leaving
    // alone.
    setPin(Pin);
    tap(Remote + std::string("BtnConfigurer"));
    EXPECT_FALSE(dialogShown());
    EXPECT_FALSE(individualRemote()->bConfiguration);
}

TEST_F(EditingLockTest, ThePinGoesNowhereInTheClear) {
    setPin(Pin);
    goHome();
    tap(Home + std::string("BtnExit"));
    typePin("1357");
    typePin(Pin);
    // Covers addresses and bodies of all recorded requests, after both a refused and an accepted
    // entry.
    for (std::size_t i = 0; i < platform.httpImpl.count(); ++i) {
        EXPECT_EQ(platform.httpImpl.request(i).url.find(Pin), std::string::npos);
        EXPECT_EQ(platform.httpImpl.request(i).body.find(Pin), std::string::npos);
    }
    for (const auto& [path, bytes] : platform.storageImpl.files()) EXPECT_EQ(bytes.find(Pin), std::string::npos) << path;
    // The value kept in the globals must not contain the typed digits either.
    EXPECT_EQ(app.globals.PINVerrou().find(Pin), std::string::npos);
}
