/*
 * Checks the configurator dialog, which places an action in a cell of a remote being edited. It
 * moves through steps 0 to 3: category, equipment, action, then a preview with Place; choosing a
 * list entry goes forward and the back buttons return. Categories and actions are requested from
 * the server, and an answer counts only while the step that asked for it is still shown. The
 * fixture opens the dialog on the empty cell mcB2 and leaves the first category request open for
 * the test to answer. ConfiguratorSteps is also checked alone, as the table of what each step
 * shows.
 */
#include "EditingFixture.h"

#include "editing/ConfiguratorSteps.h"

#include <array>

using namespace pupitre;
using namespace pupitre::test;

namespace {

// Key 2 stands before key 1, so a list sorted by key would differ from the document order the
// tests expect.
const char* Categories = R"(<Categories><Categorie><KElement>2</KElement><LElement>Ampli</LElement></Categorie>
    <Categorie><KElement>1</KElement><LElement>Téléviseur</LElement></Categorie></Categories>)";
const char* Standard = R"(<Actions><Action><Kctn>110</Kctn><Lctn>Info</Lctn><KBtn>btn</KBtn><Vnc>0</Vnc></Action>
    <Action><Kctn>111</Kctn><Lctn>Guide</Lctn><KBtn>btn</KBtn><Vnc>0</Vnc></Action></Actions>)";
const char* Advanced = R"(<Actions><Action><Kctn>150</Kctn><Lctn>Cinéma</Lctn><Vnc>1</Vnc></Action></Actions>)";

class Configurator : public EditingTest {
protected:
    // Catalogue and pictures are put in place before the dialog opens. Tapping mcB2, which holds
    // no action, opens it; mcA1 holds action 101 and serves as the filled cell.
    void SetUp() override {
        EditingTest::SetUp();
        app.globals.setFluxMsgXML(parse(R"(<M><Msg nom="fTxtApercu" langue="fr">Aperçu</Msg>
            <Msg nom="MsgRefus" langue="fr">Refusé</Msg></M>)"));
        platform.storageImpl.write("img/skins/mcBtnSalle.png", FakePictures::encode(150, 40));
        platform.storageImpl.write("img/150.png", FakePictures::encode(60, 60));
        edit(editAction("101", "mcA1"));
        tapCell("mcB2");
        ASSERT_TRUE(configurator());
    }
    // Looks the dialog up anew on each call, so it stays right after a test has closed and
    // reopened the dialog.
    mcConfigurateur& c() { return *configurator(); }
    std::vector<std::string> listed() {
        std::vector<std::string> labels;
        for (const auto& item : c().ListeGen->items()) labels.push_back(item.label);
        return labels;
    }
    // index counts from 0. The loop runs the work queued by the tap, so the new step can be
    // checked on return.
    void choose(std::size_t index) {
        finger.tap(*c().ListeGen->itemLabel(index));
        platform.loopImpl.runPending();
    }
    // Needs the first category request still open. Its answer leads straight to step 1, as the
    // remote's category is listed, and entry 0 is equipment 5.
    void toStep2() {
        reply("getMembreCategorie", Categories);
        choose(0); // Bravia
    }
};

} // namespace

// No dialog is needed here. The two rows for step 3 differ in one flag only: Place needs an empty
// cell as its target.
TEST(ConfiguratorStepsTable, WhatEachStepShows) {
    // radios, list, preview, category, equipment, action, Place, back buttons moved up
    using Row = std::array<bool, 8>;
    struct Case {
        int step;
        bool emptyCell;
        Row shown;
    } cases[] = {
        {0, true, {false, true, false, false, false, false, false, false}},
        {1, true, {false, true, false, true, false, false, false, false}},
        {2, true, {true, true, false, true, true, false, false, false}},
        {3, true, {false, false, true, true, true, true, true, true}},
        {3, false, {false, false, true, true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        ConfiguratorSteps s = ConfiguratorSteps::forStep(c.step, c.emptyCell);
        Row shown{s.radios, s.list, s.preview, s.category, s.equipment, s.action, s.place, s.buttonsRaised};
        EXPECT_EQ(shown, c.shown) << "step " << c.step << (c.emptyCell ? " with" : " without") << " an empty cell";
    }
}

TEST_F(Configurator, OpensOnTheRemotesOwnCategory) {
    EXPECT_NE(openUrl("getMembreCategorie").find("Categorie.php?Cmde=getMembreCategorie&KMembre=12"), std::string::npos);
    reply("getMembreCategorie", Categories);
    EXPECT_EQ(c().etape, 1);
    EXPECT_EQ(c().KCategorie, "1");
    EXPECT_EQ(c().BtnCategorie->getTexte(1), "< Téléviseur");
    EXPECT_TRUE(c().BtnCategorie->visible());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Bravia", "OLED"})) << "the room's equipment of the category";
}

TEST_F(Configurator, TheCategoryButtonLeadsBackToEveryCategory) {
    reply("getMembreCategorie", Categories);
    ASSERT_EQ(c().etape, 1);
    finger.tap(*c().BtnCategorie);
    platform.loopImpl.runPending();
    // The categories are requested again, and this time the remote's own category is not chosen
    // automatically, or step 0 could not be reached from here.
    reply("getMembreCategorie", Categories);
    EXPECT_EQ(c().etape, 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ampli", "Téléviseur"}));
    choose(0);
    EXPECT_EQ(c().etape, 1);
    EXPECT_EQ(c().KCategorie, "2");
    EXPECT_EQ(c().BtnCategorie->getTexte(1), "< Ampli");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Denon"}));
}

TEST_F(Configurator, ARemoteOfAnotherCategoryStaysAtTheList) {
    // Category 9 is absent from the answer, so no step is skipped. The dialog from SetUp is closed
    // with its request still open, which is why two answers follow.
    remote->KCategorie = "9";
    editor->fermerConfigurateur();
    platform.loopImpl.runPending();
    tapCell("mcB3");
    reply("getMembreCategorie", Categories); // the closed dialog's answer goes nowhere
    reply("getMembreCategorie", Categories);
    EXPECT_EQ(configurator()->etape, 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ampli", "Téléviseur"}));
    EXPECT_FALSE(c().BtnCategorie->visible());
}

TEST_F(Configurator, StepTwoListsByTheRadioChoiceForThePageShown) {
    remote->setCurPage(0);
    toStep2();
    EXPECT_EQ(c().etape, 2);
    EXPECT_EQ(c().BtnMateriel->getTexte(1), "< Bravia");
    EXPECT_NE(openUrl("fgetActionNotPlaced").find("&KCategorie=1&KMateriel=5&Page=0&Avancee=0&var="), std::string::npos);
    reply("fgetActionNotPlaced", Standard);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Info", "Guide"}));
    EXPECT_TRUE(c().RadioBtnStandard->visible());

    finger.tap(*c().RadioBtnAvancee);
    platform.loopImpl.runPending();
    // The old list is emptied at once, before the new answer, so no standard action can be chosen
    // under the advanced choice.
    EXPECT_TRUE(listed().empty());
    EXPECT_NE(openUrl("fgetActionNotPlaced").find("&Avancee=1&var="), std::string::npos);
    reply("fgetActionNotPlaced", Advanced);
    choose(0);
    EXPECT_EQ(c().etape, 3);
    EXPECT_EQ(c().TxtLAction->textContent(), "Cinéma");
    EXPECT_EQ(platform.picturesImpl.loads.back(), "img/150.png") << "an advanced action shows its own picture";
    EXPECT_TRUE(c().BtnPlacer->visible());
    EXPECT_TRUE(c().BtnAction->visible());
    // One row under the title, the action's back button last, named after the action chosen;
    // the row stays inside the dialog.
    EXPECT_EQ(c().BtnCategorie->y(), c().BtnAction->y());
    EXPECT_LT(c().BtnMateriel->x(), c().BtnAction->x());
    EXPECT_EQ(c().BtnAction->getTexte(1).rfind("< ", 0), 0u);
    EXPECT_NE(c().BtnAction->getTexte(1), "< ");
    EXPECT_LE(c().BtnAction->x() + c().BtnAction->width(), c().mcClipSkinFond->getWidth());
    EXPECT_FALSE(c().ListeGen->visible());

    // Deselecting the empty cell hides Place; the action button goes back to the list.
    tapCell("mcA1");
    // mcA1 already holds an action, so there is no empty cell to receive the new one.
    EXPECT_FALSE(c().BtnPlacer->visible());
    finger.tap(*c().BtnAction);
    platform.loopImpl.runPending();
    EXPECT_EQ(c().etape, 2);
    EXPECT_EQ(c().BtnCategorie->y(), c().BtnAction->y());
}

TEST_F(Configurator, ThePreviewPictureFollowsTheRadioChoice) {
    // The list answers name their actions by key, label and button picture only.
    struct Case {
        bool advanced;
        const char* picture;
    } cases[] = {
        {false, "img/skins/btn.png"}, // a standard action: its button picture in the skin folder
        {true, "img/150.png"},        // an advanced action: its own picture, named after its key
    };
    // The answers carry no Vnc, so the radio choice alone decides the picture, although KBtn is
    // present both times.
    toStep2();
    for (const Case& c : cases) {
        if (c.advanced) {
            // this-> is needed because the loop variable c hides the fixture's c().
            finger.tap(*this->c().RadioBtnAvancee);
            platform.loopImpl.runPending();
        }
        // Only the answer to the last list asked for is listed.
        while (open("fgetActionNotPlaced"))
            reply("fgetActionNotPlaced", "<Actions><Action><Kctn>150</Kctn><Lctn>Cinéma</Lctn><KBtn>btn</KBtn></Action></Actions>");
        choose(0);
        ASSERT_EQ(this->c().etape, 3);
        EXPECT_EQ(platform.picturesImpl.loads.back(), c.picture);
        finger.tap(*this->c().BtnAction);
        platform.loopImpl.runPending();
    }
}

TEST_F(Configurator, AnAnswerForAStepLeftBehindIsDropped) {
    toStep2();
    // Back to the equipment before the action list has come.
    finger.tap(*c().BtnMateriel);
    platform.loopImpl.runPending();
    EXPECT_EQ(c().etape, 1);
    reply("fgetActionNotPlaced", Standard);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Bravia", "OLED"}));
    // Entry 1 still stands for equipment 6, so the late answer replaced neither the labels nor the
    // choices behind them.
    choose(1); // OLED
    EXPECT_EQ(c().KMateriel, "6");
}

TEST_F(Configurator, PlaceHandsTheActionToTheEditorAndReturnsToStepTwo) {
    toStep2();
    reply("fgetActionNotPlaced", Standard);
    choose(1);
    finger.tap(*c().BtnPlacer);
    platform.loopImpl.runPending();
    // The parts come from earlier choices: equipment 5, the cell tapped in SetUp, and entry 1 of
    // the list, action 111.
    EXPECT_NE(openUrl("fcreer").find("&KMateriel=5&PosMatrice=mcB2&Page=0&KAction=111&var="), std::string::npos);
    reply("fcreer", "<Reponse/>");
    EXPECT_EQ(c().etape, 2);
    EXPECT_NE(platform.httpImpl.findOpen("fgetActionNotPlaced"), -1);
}

TEST_F(Configurator, ARefusedListIsSaidThenSignsInAgain) {
    reply("getMembreCategorie", "<R><Msg>MsgRefus</Msg></R>");
    // The answer holds a message name, which the catalogue from SetUp turns into the text shown.
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Refusé");
    EXPECT_EQ(app.root->MessageUtilisateur->Etiquette(), RootState::Connexion);
    EXPECT_TRUE(listed().empty());
}

TEST_F(Configurator, TheDialogIsDraggedByItsBackground) {
    double x = c().x();
    display::Point p = Gestures::centre(*c().mcClipSkinFond);
    p.y = c().mcClipSkinFond->globalBounds().y + 20; // the title band, no control
    finger.press(p);
    display::Point to{p.x - 30, p.y + 10};
    finger.move(to);
    finger.release(to);
    // The dialog moves by the finger's offset, 30 points to the left, and does not jump to the
    // finger's position.
    EXPECT_EQ(c().x(), x - 30);
}
