/*
 * Exercises the message box on the virtual clock, then the event that reports a closed popup. A
 * message hides itself when its time is up and passes its target state, if it has one, to the
 * callback, which the fixture records in states. The stay flag turns off both the timer and the
 * move.
 */
#include "TestPlatform.h"
#include "shell/PopupEvent.h"
#include "shell/mcMessage.h"

#include <gtest/gtest.h>

using namespace pupitre;

class MessageBoxShown : public ::testing::Test {
protected:
    test::TestPlatform platform;
    // Declared before box, whose callback appends to it.
    std::vector<std::string> states;
    mcMessage box{platform.loopImpl, platform.fontsImpl, [this](RootState s) { states.push_back(std::string(rootStateName(s))); }};
};

TEST_F(MessageBoxShown, ShowsForFiveSecondsThenGoesToItsTarget) {
    box.afficherMessage("Pas de réseau", false, RootState::Connexion);
    EXPECT_TRUE(box.estAffiche());
    EXPECT_TRUE(box.visible());
    // 4999 ms and then 1 ms more pin the default duration at exactly 5000.
    platform.loopImpl.advance(4999);
    EXPECT_TRUE(box.estAffiche());
    EXPECT_TRUE(states.empty());
    platform.loopImpl.advance(1);
    EXPECT_FALSE(box.estAffiche());
    EXPECT_FALSE(box.visible());
    EXPECT_EQ(states, std::vector<std::string>{"Connexion"});
    EXPECT_EQ(box.Message(), "");
    EXPECT_EQ(box.TempsAffichage(), 5000);
}

TEST_F(MessageBoxShown, StayFlagKeepsItUntilHiddenAndDropsTheTarget) {
    box.afficherMessage("Reste", true, RootState::Connexion);
    platform.loopImpl.advance(60000);
    EXPECT_TRUE(box.estAffiche());
    box.masquerMessage();
    EXPECT_FALSE(box.estAffiche());
    platform.loopImpl.advance(60000);
    EXPECT_TRUE(states.empty());
    // No timer may be left behind, or it could later act on a box that is already hidden.
    EXPECT_EQ(platform.loopImpl.activeTimers(), 0u);
}

TEST_F(MessageBoxShown, ASecondMessageReplacesTheFirstsTargetAndDuration) {
    box.afficherMessage("un", false, RootState::Connexion);
    platform.loopImpl.advance(3000);
    // The second message is due at 3000 + 1000 = 4000 ms, before the first one's 5000. The long
    // advance below passes that moment and shows that the first target, Connexion, is never
    // reached.
    box.afficherMessage("deux", false, std::nullopt, 1000);
    platform.loopImpl.advance(1000);
    EXPECT_FALSE(box.estAffiche());
    platform.loopImpl.advance(10000);
    EXPECT_TRUE(states.empty());
}

TEST_F(MessageBoxShown, AnEmptyTextStillShowsAndStillMoves) {
    box.afficherMessage("", false, RootState::Demarrage);
    EXPECT_TRUE(box.estAffiche());
    platform.loopImpl.advance(5000);
    EXPECT_EQ(states, std::vector<std::string>{"Demarrage"});
}

TEST_F(MessageBoxShown, CoversTheScreenAndCentresItsText) {
    box.afficherMessage("Bonjour");
    auto* background = box.getChildByName("mcFond");
    auto* text = box.getChildByName("TxtAction");
    ASSERT_TRUE(background && text);
    EXPECT_EQ(background->width(), 1280);
    EXPECT_EQ(background->height(), 750);
    // The text spans the full width, so only its vertical position depends on its height.
    EXPECT_DOUBLE_EQ(text->y(), (750 - text->height()) / 2);
    EXPECT_EQ(text->width(), 1280);
}

TEST(PopupEventTest, TheCloseEventAndItsCopyCarryTheSameFourValues) {
    PopupEvent closed(PopupEvent::POPUP_CLOSE, "CodeIRCopied");
    EXPECT_EQ(closed.type, "fermeture");
    EXPECT_TRUE(closed.bubbles);
    EXPECT_FALSE(closed.cancelable);
    // The copy must keep the result text as well as the base event's type and flags.
    PopupEvent copy = closed;
    EXPECT_EQ(copy.type, closed.type);
    EXPECT_EQ(copy.PopupRes, "CodeIRCopied");
    EXPECT_EQ(copy.bubbles, closed.bubbles);
    EXPECT_EQ(copy.cancelable, closed.cancelable);
}
