/*
 * Checks the controls that hold a choice or a value: radio buttons in a group, a check box and a
 * progress bar. The first two are driven by simulated taps or raw pointer calls on a stage, and
 * their change events are collected to show what was announced and in which order. The progress
 * bar needs no stage, as only its arithmetic is checked.
 */
#include "automation/Gestures.h"
#include "platform/display/CheckBox.h"
#include "platform/display/Label.h"
#include "platform/display/ProgressBar.h"
#include "platform/display/RadioButton.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pupitre;
using namespace pupitre::display;

namespace {

void tap(Stage& stage, Element* e) { Gestures(stage).tap(*e); }

// The action configurator's Standard / Advanced choice.
class RadioScene : public ::testing::Test {
protected:
    RadioScene() {
        group = std::make_shared<RadioGroup>("typeAction");
        standard = stage.add<RadioButton>("RadioBtnStandard", " Standard", group);
        advanced = stage.add<RadioButton>("RadioBtnAvancee", " Avancée", group);
        advanced->setPosition(300, 0);
        standard->setSelected(true);
        for (RadioButton* b : {standard, advanced})
            b->on(EventType::Change, [this, b](Event&) { events.push_back("change " + b->name()); });
        // Writes to the same list as the buttons' own listeners, so the tests can see that the
        // button tells its change before the group does.
        group->onChange = [this](RadioButton& b) { events.push_back("group " + b.name()); };
    }
    Stage stage;
    std::shared_ptr<RadioGroup> group;
    RadioButton* standard;
    RadioButton* advanced;
    std::vector<std::string> events;
};

TEST_F(RadioScene, TapSelectsOneButtonOfTheGroup) {
    EXPECT_TRUE(events.empty()); // selecting by program says nothing
    tap(stage, advanced);
    EXPECT_TRUE(advanced->selected());
    EXPECT_FALSE(standard->selected());
    EXPECT_EQ(group->selection(), advanced);
    EXPECT_EQ(events, (std::vector<std::string>{"change RadioBtnAvancee", "group RadioBtnAvancee"}));

    tap(stage, advanced); // already selected
    tap(stage, advanced->labelField()); // the label belongs to its button
    EXPECT_EQ(events.size(), 2u);

    tap(stage, standard);
    EXPECT_EQ(group->selection(), standard);
    EXPECT_EQ(events.back(), "group RadioBtnStandard");
}

// Three gestures that must not select anything: a press on one button released on the other, a
// press released 200 lower, and a move of 145 to the left that ends on the button.
TEST_F(RadioScene, PressSlidOffOrSwipedIsNoChoice) {
    Rect s = standard->globalBounds(), a = advanced->globalBounds();
    stage.pointerDown({s.x + 5, s.y + 5});
    stage.pointerUp({a.x + 5, a.y + 5}); // began on the other button
    stage.pointerDown({a.x + 5, a.y + 5});
    stage.pointerUp({a.x + 5, a.y + 5 + 200}); // slid off
    stage.pointerDown({a.x + 150, a.y + 5});
    stage.pointerMove({a.x + 5, a.y + 5});
    stage.pointerUp({a.x + 5, a.y + 5}); // a swipe that ends on it
    EXPECT_TRUE(standard->selected());
    EXPECT_TRUE(events.empty());
}

TEST_F(RadioScene, DestroyedButtonLeavesItsGroup) {
    standard->removeFromParent();
    // The group must forget a button that goes away, and it does not select the remaining one in
    // its place.
    EXPECT_EQ(group->selection(), nullptr);
    EXPECT_EQ(group->buttons(), std::vector<RadioButton*>{advanced});
    advanced->setSelected(false); // not selected: nothing to clear
    advanced->setSelected(true);
    EXPECT_EQ(group->selection(), advanced);
}

TEST(CheckBoxControl, EachTapTogglesAndTells) {
    Stage stage;
    auto* box = stage.add<CheckBox>("ChkSon", "Son");
    std::vector<bool> seen;
    // Reads the state inside the listener, which shows that the box has already changed when the
    // event arrives. It starts checked, so two taps give false and then true.
    box->on(EventType::Change, [&](Event&) { seen.push_back(box->checked()); });
    box->setChecked(true); // by program: no event
    tap(stage, box);
    tap(stage, box);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(box->label(), "Son");
}

TEST(ProgressBarControl, FractionOfTheRangeWhateverTheOrderOfSetting) {
    struct Case {
        const char* what;
        double minimum, maximum, value, fraction;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (Case c : {
             Case{"half", 0, 100, 50, 0.5},
             {"offset range", 10, 20, 15, 0.5},
             {"empty range", 0, 0, 0, 0},
             {"reversed range", 10, 0, 5, 0},
             {"above the maximum", 0, 10, 12, 1},
             {"below the minimum", 0, 10, -1, 0},
             {"not a number", 0, 10, nan, 0},
         }) {
        ProgressBar bar;
        // The value is kept as given and only the fraction is limited: 12 in a range of 0 to 10
        // gives a fraction of 1 while value() still returns 12. For the offset range, (15 - 10) /
        // (20 - 10) is 0.5.
        bar.setValue(c.value); // before the range: kept as set
        bar.setMinimum(c.minimum);
        bar.setMaximum(c.maximum);
        EXPECT_DOUBLE_EQ(bar.fraction(), c.fraction) << c.what;
        // NaN is not equal to itself, so comparing it here would fail even when the bar had kept
        // it.
        if (!std::isnan(c.value)) {
            EXPECT_EQ(bar.value(), c.value) << c.what;
        }
    }
    ProgressBar download;
    download.setProgress(3, 12); // "3 of 12 files"
    EXPECT_DOUBLE_EQ(download.fraction(), 0.25);
    download.setProgress(12, 12);
    EXPECT_DOUBLE_EQ(download.fraction(), 1);
}

} // namespace
