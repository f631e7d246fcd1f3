/*
 * Drives the dialog that learns, types, pastes, tries out and stores the code of one action.
 * open() loads a page, taps the action's cell and opens the dialog; the tests then press buttons,
 * play the infrared unit through a scripted socket or answer the store request. The code exists
 * twice, in the dialog's field and in the action's record: learning, typing and pasting change the
 * field, and a successful store answer copies it to the record. Pending loop work must run after a
 * step before its effect is checked.
 */
#include "EditingFixture.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

class LearningEditor : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        platform.storageImpl.write("img/101.png", FakePictures::encode(50, 50));
        // The catalogue holds the two failure texts but none for a successful store, so the French
        // confirmation expected below does not come from here.
        app.globals.setFluxMsgXML(parse(R"(<M><Msg nom="MsgErrInternet" langue="fr">Pas de réseau</Msg>
            <Msg nom="MsgRefus" langue="fr">Refusé</Msg></M>)"));
    }
    // The action passed in must sit on mcA1, the cell tapped here. Each call goes through edit()
    // and so builds a new editor: references from an earlier open() are stale.
    mcApprentissage& open(const std::string& action) {
        edit(action + editAction("120", "mcC1", "", 0));
        tapCell("mcA1");
        editor->apprentissage();
        platform.loopImpl.runPending();
        // ASSERT_TRUE cannot be used here, because it returns without a value and this method
        // returns a reference.
        EXPECT_TRUE(learning());
        return *learning();
    }
    // Learning and Tester are both followed on this socket; each connects anew and has to be
    // accepted.
    ScriptedTcp& gcir() { return platform.tcp(0); }
    void press(SkinnedButton* button) {
        finger.tap(*button);
        platform.loopImpl.runPending();
    }
    std::string field() { return learning()->commandText(); }
};

// The default code keeps its sendir prefix, so the record differs in text from the cleaned code in
// the field, and tests can tell which of the two they are reading.
std::string gcAction(const std::string& code = "sendir,1:1,1,38000,1,1,20,40") {
    return "<Action Page=\"0\"><Kctn>101</Kctn><Pg>0</Pg><KMtrl>5</KMtrl><PsMtrc>mcA1</PsMtrc><KBtn>btn</KBtn>"
           "<Vnc>0</Vnc><Lctn>Marche</Lctn><Cmprtmnt>1</Cmprtmnt><Cd_IR>" + code + "</Cd_IR></Action>";
}

// Vnc is 1 and BsSr is 61, so a store must name action 61 although the record's key is 101. The
// empty code makes the dialog open with nothing to try out.
std::string httpAction() {
    return "<Action Page=\"0\"><Kctn>101</Kctn><Pg>0</Pg><KMtrl>6</KMtrl><PsMtrc>mcA1</PsMtrc><KBtn>btn</KBtn>"
           "<Vnc>1</Vnc><BsSr>61</BsSr><Lctn>Power</Lctn><Cmprtmnt>1</Cmprtmnt><Cd_IR></Cd_IR></Action>";
}

} // namespace

TEST_F(LearningEditor, ShowsTheActionAndItsCleanedCode) {
    mcApprentissage& l = open(gcAction());
    EXPECT_EQ(l.commandText(), "1,38000,1,1,20,40");
    EXPECT_STREQ(app.stage.find(std::string(Editor) + "mcApprentissage/TxtLctn")->kind(), "text");
    auto* driver = dynamic_cast<display::TextField*>(app.stage.find(std::string(Editor) + "mcApprentissage/TxtValeur[3]"));
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->textContent(), "Global Caché: IR");
    EXPECT_TRUE(l.BtnApprendre->visible());
    EXPECT_TRUE(l.BtnTester->visible());
    EXPECT_TRUE(l.BtnMemoriser->visible());
    EXPECT_FALSE(l.BtnColler->visible()) << "the clipboard is empty";
    EXPECT_TRUE(l.BtnGCIRDB->visible());
    EXPECT_FALSE(l.pbApprentissage->visible());
}

// The values start in one column; an equipment name too long for the dialog ends with "…".
TEST_F(LearningEditor, ValuesAlignAndALongNameEndsWithAnEllipsis) {
    // The equipment lies below its room, hence the search through the whole tree. The name is
    // changed before open(), as the dialog takes its texts when it is built.
    pugi::xml_node equipment = app.globals.monMateriel()->document_element().find_node(
        [](pugi::xml_node n) { return std::string(n.name()) == "Mtrl" && std::string(n.attribute("KMtrl").value()) == "5"; });
    ASSERT_TRUE(equipment);
    equipment.child("LMtrl").text().set(std::string(400, 'X').c_str());
    open(gcAction());
    std::vector<double> columns;
    for (int n = 1; n <= 4; ++n) {
        auto* value = dynamic_cast<display::TextField*>(
            app.stage.find(std::string(Editor) + "mcApprentissage/TxtValeur[" + std::to_string(n) + "]"));
        // A line that the dialog does not show is skipped; the count checked below keeps the test
        // from passing on too few.
        if (value) columns.push_back(value->x());
    }
    ASSERT_GE(columns.size(), 3u);
    for (double x : columns) EXPECT_EQ(x, columns.front());
    bool elided = false;
    for (int n = 1; n <= 4; ++n)
        if (auto* value = dynamic_cast<display::TextField*>(
                app.stage.find(std::string(Editor) + "mcApprentissage/TxtValeur[" + std::to_string(n) + "]"))) {
            const std::string& text = value->textContent();
            // The ellipsis is one character but three bytes in UTF-8, so the last three bytes are
            // compared.
            if (text.size() >= 3 && text.compare(text.size() - 3, 3, "\u2026") == 0) {
                elided = true;
                EXPECT_LT(text.size(), 400u);
                // The right edge of the shortened value must stay inside the dialog.
                EXPECT_LE(value->x() + value->fieldWidth(), learning()->width());
            }
        }
    EXPECT_TRUE(elided);
}

TEST_F(LearningEditor, AnHttpActionTypesAUrlAndStoresItByItsBaseAction) {
    mcApprentissage& l = open(httpAction());
    EXPECT_FALSE(l.BtnApprendre->visible());
    EXPECT_FALSE(l.BtnGCIRDB->visible());
    EXPECT_FALSE(l.BtnTester->visible());
    // Typed text goes to the element that has the focus.
    app.stage.setFocus(l.TxtCommande);
    app.stage.typeText("http://TV/Power");
    // Tester was hidden over the empty field and appears once there is something to send.
    EXPECT_TRUE(l.BtnTester->visible());
    EXPECT_TRUE(l.BtnMemoriser->visible());
    press(l.BtnMemoriser);
    EXPECT_NE(openUrl("setHTTPCommande").find("&HTTPCommande=http%3A%2F%2FTV%2FPower&KMateriel=6&KAction=61&var="),
              std::string::npos);
    // The button is dimmed while the request is under way and returns to full opacity with the
    // answer.
    EXPECT_EQ(l.BtnMemoriser->alpha(), 0.5);
    reply("setHTTPCommande", "<Reponse><Resultat>OK</Resultat></Reponse>");
    EXPECT_EQ(l.BtnMemoriser->alpha(), 1);
    // The record receives the typed text once the service has accepted it.
    EXPECT_STREQ(docAction("101").child_value("Cd_IR"), "http://TV/Power");
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Mémorisation effectuée");
    EXPECT_EQ(app.root->MessageUtilisateur->TempsAffichage(), 1000);
}

TEST_F(LearningEditor, StoreFailuresAreSaidAndMemoriserComesBack) {
    mcApprentissage& l = open(gcAction());
    press(l.BtnMemoriser);
    // Here the request itself fails, so the text comes from the catalogue's MsgErrInternet.
    ASSERT_TRUE(platform.httpImpl.fail("setGCCommande"));
    platform.loopImpl.runPending();
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Pas de réseau");
    EXPECT_EQ(app.root->MessageUtilisateur->Etiquette(), std::nullopt);
    EXPECT_EQ(l.BtnMemoriser->alpha(), 1);
    EXPECT_STREQ(docAction("101").child_value("Cd_IR"), "sendir,1:1,1,38000,1,1,20,40") << "nothing stored";
    press(l.BtnMemoriser);
    // This time an answer arrives but names a message. It counts as a refusal, and the catalogue
    // gives the text for that name.
    reply("setGCCommande", "<R><Msg>MsgRefus</Msg></R>");
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Refusé");
    EXPECT_EQ(l.BtnMemoriser->alpha(), 1);
}

TEST_F(LearningEditor, AStoreAnswerAfterTheEditorClosedStillUpdatesThePage) {
    mcApprentissage& l = open(gcAction());
    app.stage.setFocus(l.TxtCommande);
    // The character is added at the end of the field, so 20,40 becomes 20,400.
    app.stage.typeText("0");
    press(l.BtnMemoriser);
    // The field differs from the record at this moment, yet closing asks nothing because the store
    // is already under way.
    press(l.BtnFermer);
    ASSERT_FALSE(learning());
    // The dialog is gone when the answer comes, so the update of the record must not depend on it.
    reply("setGCCommande", "<Reponse/>");
    EXPECT_STREQ(docAction("101").child_value("Cd_IR"), "1,38000,1,1,20,400");
}

TEST_F(LearningEditor, TheCatalogueSpeaksTheConfirmation) {
    // Replaces the catalogue from SetUp. Its one message is in English, so the current language
    // has to be switched as well.
    app.globals.setFluxMsgXML(parse(R"(<M><Msg nom="MsgMemorisationEffectuee" langue="en">Code stored</Msg></M>)"));
    app.globals.setCurLangue("en");
    mcApprentissage& l = open(gcAction());
    press(l.BtnMemoriser);
    reply("setGCCommande", "<Reponse/>");
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Code stored");
}

TEST_F(LearningEditor, LearnsACodeFromTheUnit) {
    mcApprentissage& l = open(gcAction());
    press(l.BtnApprendre);
    EXPECT_EQ(gcir().log()->host, "10.0.0.2");
    // The learning command is expected once the unit has accepted the connection.
    gcir().acceptConnection();
    EXPECT_EQ(gcir().log()->writes, (std::vector<std::string>{"get_IRL\r\n"}));
    EXPECT_TRUE(l.pbApprentissage->visible());
    EXPECT_EQ(l.pbApprentissage->value(), 100);
    EXPECT_FALSE(l.BtnTester->visible());
    EXPECT_FALSE(l.BtnMemoriser->visible());
    EXPECT_FALSE(l.BtnGCIRDB->visible());
    // The bar runs from 100 to 0 in ten seconds, so three seconds leave 70.
    platform.loopImpl.advance(3000);
    EXPECT_EQ(l.pbApprentissage->value(), 70);
    // An acknowledgement is no code, so the learning goes on and waits for the next line.
    gcir().receive("IR Learner Enabled\r");
    // B is the second pair, 21,64, and the final gap of 1524 is cut to 760 periods at 38 kHz.
    gcir().receive("sendir,1:1,1,38000,1,1,172,172,21,64B,21,1524\r");
    platform.loopImpl.runPending();
    EXPECT_EQ(field(), "1,38000,1,1,172,172,21,64,21,64,21,760");
    EXPECT_FALSE(l.learningUnderWay());
    EXPECT_EQ(gcir().log()->writes.back(), "stop_IRL\r\n");
    EXPECT_FALSE(l.pbApprentissage->visible());
    EXPECT_TRUE(l.BtnTester->visible());
    EXPECT_TRUE(l.BtnGCIRDB->visible());

    // Tester sends the field's code on the action's output; the record keeps its own code.
    press(l.BtnTester);
    gcir().acceptConnection();
    // The output prefix, absent from the field, is put back in front of the code sent.
    EXPECT_EQ(gcir().log()->writes.back(), "sendir,1:1,1,38000,1,1,172,172,21,64,21,64,21,760\r\n");
    EXPECT_STREQ(l.Commande().child_value("Cd_IR"), "sendir,1:1,1,38000,1,1,20,40");
}

TEST_F(LearningEditor, ALearningThatHearsNothingStopsAfterElevenSeconds) {
    mcApprentissage& l = open(gcAction());
    press(l.BtnApprendre);
    gcir().acceptConnection();
    press(l.BtnApprendre); // does nothing while it learns
    // A single write shows that the second press did not send the learning command again.
    EXPECT_EQ(gcir().log()->writes.size(), 1u);
    // At ten seconds the bar is empty but the learning still runs; it ends one second later.
    platform.loopImpl.advance(10000);
    EXPECT_EQ(l.pbApprentissage->value(), 0);
    EXPECT_TRUE(l.learningUnderWay());
    platform.loopImpl.advance(1000);
    EXPECT_FALSE(l.learningUnderWay());
    EXPECT_EQ(gcir().log()->writes.back(), "stop_IRL\r\n");
    // A learning without result leaves the field as it was.
    EXPECT_EQ(field(), "1,38000,1,1,20,40");
}

TEST_F(LearningEditor, ClosingEndsTheLearningAtOnce) {
    mcApprentissage& l = open(gcAction());
    press(l.BtnApprendre);
    gcir().acceptConnection();
    platform.loopImpl.advance(2000);
    press(l.BtnFermer);
    EXPECT_FALSE(learning());
    // The unit is told to stop before the dialog lets go of the connection, whose close is the
    // last event.
    EXPECT_EQ(gcir().log()->writes.back(), "stop_IRL\r\n");
    EXPECT_EQ(gcir().log()->events.back(), "close");
    // A code arriving late must change nothing, and 20 seconds go well past the learning's own
    // time limit to show that no timer still acts on the closed dialog.
    gcir().receive("sendir,1:1,1,38000,1,1,20,40,20,1500\r");
    platform.loopImpl.advance(20000);
    EXPECT_STREQ(docAction("101").child_value("Cd_IR"), "sendir,1:1,1,38000,1,1,20,40");
}

// A code in the field that the service does not hold would be lost on closing: asked once.
TEST_F(LearningEditor, ClosingWithAnUnstoredCodeAsksWhetherToDropIt) {
    // Set before open(), since the paste button is hidden when the dialog opens with an empty
    // clipboard.
    platform.hostImpl.clipboard = "sendir,1:1,1,38000,1,1,20,60";
    mcApprentissage& l = open(gcAction());
    // This fixture's remote lies above the root: the box's choices are released directly.
    auto choose = [this](const char* choice) {
        display::Element* button = app.stage.find(std::string("mcRacine/MessageUtilisateur/") + choice);
        ASSERT_TRUE(button);
        (void)button->dispatch(display::EventType::Release);
        platform.loopImpl.runPending();
    };
    // The record still has its sendir prefix and the field does not, so the two must be compared
    // in cleaned form. A plain comparison would ask a question here.
    press(l.BtnFermer);
    EXPECT_FALSE(learning()) << "the code in the field is the stored one: no question";

    mcApprentissage& again = open(gcAction());
    press(again.BtnColler);
    press(again.BtnFermer);
    // The box belongs to the root and not to the dialog, so this reference serves for the later
    // dialogs too.
    mcMessage& box = *app.root->MessageUtilisateur;
    ASSERT_TRUE(box.asksQuestion());
    choose("BtnAnnuler");
    EXPECT_FALSE(box.estAffiche());
    ASSERT_TRUE(learning()) << "kept open with its code";
    // Pasting replaced the whole field, which held the stored code before.
    EXPECT_EQ(field(), "1,38000,1,1,20,60");

    // Once the answer is in, the record holds the field's code and there is nothing left to lose.
    press(again.BtnMemoriser);
    reply("setGCCommande", "<Reponse><Resultat>OK</Resultat></Reponse>");
    press(again.BtnFermer);
    EXPECT_FALSE(learning()) << "stored: closes at once";

    mcApprentissage& third = open(gcAction());
    press(third.BtnColler);
    // The second paste takes the clipboard as it is now. The field still differs from the record,
    // which open() reloaded with 20,40.
    platform.hostImpl.clipboard = "sendir,1:1,1,38000,1,1,20,80";
    press(third.BtnColler);
    press(third.BtnFermer);
    ASSERT_TRUE(box.asksQuestion());
    choose("BtnConfirmer");
    EXPECT_FALSE(learning()) << "dropped on request";
}

TEST_F(LearningEditor, PasteUpperCasesInfraredCodesOnly) {
    platform.hostImpl.clipboard = "sendir,1:1,1,38000,1,1,20,40abc";
    mcApprentissage& l = open(gcAction());
    EXPECT_TRUE(l.BtnColler->visible());
    press(l.BtnColler);
    // The prefix is removed and the trailing letters are put in upper case.
    EXPECT_EQ(field(), "1,38000,1,1,20,40ABC");

    // The second half uses a new editor on equipment 6, whose driver takes URLs, so l must not be
    // used from here on.
    editor->fermerConfigurateur();
    platform.loopImpl.runPending();
    edit(httpAction());
    tapCell("mcA1");
    platform.hostImpl.clipboard = "http://Box/Power";
    // The steps of open() are written out so that the clipboard can change before the dialog
    // opens.
    editor->apprentissage();
    platform.loopImpl.runPending();
    press(learning()->BtnColler);
    EXPECT_EQ(field(), "http://Box/Power");
}

TEST_F(LearningEditor, TheIrDatabaseBrowserOpensOverTheEditorAndGoesWhenItCloses) {
    mcApprentissage& l = open(gcAction());
    press(l.BtnGCIRDB);
    display::Element* browser = l.getChildByName("mcGCIRDB");
    ASSERT_TRUE(browser);
    // The button stays dimmed as long as the browser is open.
    EXPECT_EQ(l.BtnGCIRDB->alpha(), 0.5);
    press(l.BtnGCIRDB); // one browser at a time
    // Being the last child means being drawn on top. A second browser would raise the count and
    // break the equality.
    EXPECT_EQ(l.numChildren(), l.childIndex(browser).value() + 1) << "the browser lies over the editor";
    // Looked up inside the browser, because the dialog has a close button of its own.
    auto* close = dynamic_cast<SkinnedButton*>(browser->getChildByName("BtnFermer"));
    ASSERT_TRUE(close);
    press(close);
    EXPECT_FALSE(l.getChildByName("mcGCIRDB"));
    EXPECT_EQ(l.BtnGCIRDB->alpha(), 1);
    // Closing the browser leaves the dialog open and its buttons usable.
    EXPECT_TRUE(l.BtnTester->visible());
}
