// The placement editor and the learning editor against the real service and the simulated home:
// what the screen shows is what the service holds afterwards.
#include "DemoHomeSession.h"
#include "editing/EditingCell.h"
#include "editing/LearnedCode.h"
#include "editing/mcActionsModif.h"
#include "engine/Emetteur.h"
#include "platform/display/ListControl.h"
#include "platform/display/Label.h"
#include "platform/display/Stage.h"
#include "automation/Gestures.h"
#include "remote/EditableRemote.h"
#include "remote/RemotePages.h"
#include "shell/Application.h"
#include "shell/SkinnedButton.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace pupitre;
using namespace pupitre::test;
using nlohmann::json;

namespace {

// The television's remote (equipment 1 of the living room) as a remote of the panel edits it.
class TelevisionRemote : public display::Element, public EditableRemote, public RemotePageOwner {
public:
    // The name "telco" is the element's name in the display tree; the same object then serves as
    // remote, page owner and view, so the editor needs no second object.
    explicit TelevisionRemote(Application& app) : Element("telco"), app_(app) {}
    RemotePageOwner& pages() override { return *this; }
    display::Element& remoteView() override { return *this; }
    std::string remoteCategory() const override { return "1"; }
    mcBoutonInterface* remoteBackground() const override { return nullptr; }
    void gestionActivation() override {}
    // The callback does the work here: it keeps the document, sets the page count and redraws the
    // editor. It captures this, so the remote has to outlive the request.
    void rafraichirAction() override {
        ServiceRequests::Request r;
        r.endpoint = "Interface.php";
        r.command = "fgetSome";
        r.keys = {{"KMateriel", "1"}};
        app_.requests.send(r, [this](const ServiceAnswer& answer) {
            // A refused answer leaves everything as it was, the count included, so a test waiting
            // on loads fails instead of going on with old actions.
            if (!answer.ok || answer.hasMsg()) return;
            lvMesActions = answer.document;
            setMaxPage(RemotePages::lastPage(answer.root()));
            ++loads;
            // Still null during the first load, because the test adds the editor after that
            // answer; the reload that follows a placement redraws it here.
            if (editor) editor->afficheActions(*this);
        });
    }
    void afficheMatrice() override {}
    void gotoPage(int) override {}
    void onSwipe(const display::Event&) override {}

    mcActionsModif* editor = nullptr;
    // Counts accepted answers, not requests sent, which makes it the signal that fresh actions
    // have arrived.
    int loads = 0;

private:
    Application& app_;
};

} // namespace

class PlacementEditorEndToEnd : public DemoHomeSession {
protected:
    PlacementEditorEndToEnd() : DemoHomeSession("e2e-placement-editor", 121) {}

    // Reads the service's own data file, so a check made through it cannot pass on what the panel
    // merely shows.
    std::string stored(const char* file) { return service.readDataFile(QString("1001/") + file).toStdString(); }
    // A plain text search: the attributes have to be given in the order and spacing in which the
    // file holds them.
    bool placed(const std::string& placement) { return stored("interfaces.xml").find(placement) != std::string::npos; }
    // Works out the point anew at each call, from the cell's "zone" child; the editor must be set
    // before the first call.
    display::Point at(const std::string& pos) { return Gestures::centre(*editor->cellAt(pos)->getChildByName("zone")); }
    void tapCell(const std::string& pos) { finger().tap(at(pos)); }
    Gestures& finger() { return *gestures; }
    // Compares the whole text, so the caller includes the closing "\r\n"; a log line without text
    // counts as empty and does not match.
    bool sent(const std::string& text) {
        for (const json& line : home.received("gc-salon"))
            if (line.value("text", "") == text) return true;
        return false;
    }

    // Made inside the test, since it needs the stage of a running application.
    std::unique_ptr<Gestures> gestures;
    TelevisionRemote* remote = nullptr;
    mcActionsModif* editor = nullptr;
};

// The steps build on each other and cannot be reordered: 104 goes from mcA1 to mcC1, 105 from mcA2
// to mcG9, 106 leaves mcB1, 102 takes the freed mcB1, and the code is then learned for the action
// in mcC1.
TEST_F(PlacementEditorEndToEnd, EditsAndALearnedCodeReachTheService) {
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember(), "");
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/103", std::chrono::seconds(30)));
    ASSERT_TRUE(p.waitForMasterSequences());
    Application& app = p.app();
    gestures = std::make_unique<Gestures>(app.stage);
    remote = app.stage.add<TelevisionRemote>(app);
    remote->setPosition(854, 106);
    remote->rafraichirAction();
    ASSERT_TRUE(p.waitFor([&] { return remote->loads == 1; }));
    editor = remote->add<mcActionsModif>(app);
    editor->setPosition(6, 0);
    remote->editor = editor;
    // The first answer came before the editor was attached, so its actions have to be shown by
    // hand once.
    editor->afficheActions(*remote);
    ASSERT_EQ(editor->cellAt("mcA1")->iElement, 104);

    // A drag over two empty cells, on over one beside the direction pad's up key (taken by it),
    // lifted back on the action: the key goes to the last free cell, never over the pad.
    ASSERT_TRUE(p.waitFor([&] { return editor->cellAt("mcD3")->isTaken(); }));
    finger().press(at("mcA1"));
    finger().move(at("mcB2"));
    finger().move(at("mcC1"));
    finger().move(at("mcD3"));
    // mcD3 is taken, so passing over it leaves the previous free cell, mcC1, as the target.
    EXPECT_EQ(editor->CurrentOver.get(), editor->cellAt("mcC1"));
    finger().move(at("mcA1"));
    finger().release(at("mcA1"));
    ASSERT_TRUE(p.waitFor([&] { return placed("Kctn=\"104\" Page=\"0\" PsMtrc=\"mcC1\""); }));
    // Tap, then tap an empty cell (the first tap releases the moved action).
    tapCell("mcA2");
    tapCell("mcA2");
    tapCell("mcG9");
    ASSERT_TRUE(p.waitFor([&] { return placed("Kctn=\"105\" Page=\"0\" PsMtrc=\"mcG9\""); }));
    // Delete.
    tapCell("mcB1"); // releases 105
    tapCell("mcB1");
    editor->supprAction();
    // Searched without a cell name, so 106 must be gone from page 0 altogether, not just from
    // mcB1.
    ASSERT_TRUE(p.waitFor([&] { return !placed("Kctn=\"106\" Page=\"0\""); }));
    p.snapshot("01-edits");

    // Place through the configurator: it opens on the television's category.
    tapCell("mcB1");
    mcConfigurateur* c = editor->configurator();
    ASSERT_TRUE(c);
    ASSERT_TRUE(p.waitFor([&] { return c->etape == 1 && c->ListeGen && c->ListeGen->length() > 0; }));
    finger().tap(*c->ListeGen->itemLabel(0)); // QE55 Q80
    ASSERT_TRUE(p.waitFor([&] { return c->etape == 2 && c->ListeGen->length() > 0; }));
    // Ends at the list's length when no label matches, which the assertion below catches before
    // the index is used.
    std::size_t index = 0;
    while (index < c->ListeGen->length() && c->ListeGen->itemAt(index).label != "Arrêt") ++index;
    ASSERT_LT(index, c->ListeGen->length()) << "the deleted actions are offered";
    // The tap goes to the label's centre on the stage, so the item has to be scrolled into view
    // first.
    c->ListeGen->scrollToIndex(index);
    finger().tap(*c->ListeGen->itemLabel(index));
    ASSERT_TRUE(p.waitFor([&] { return c->etape == 3 && c->BtnPlacer->visible(); }, std::chrono::seconds(3)))
        << c->etape << " " << index << " " << c->ListeGen->selectedIndex().value_or(99) << " "
        << Gestures::centre(*c->ListeGen->itemLabel(index)).x << "," << Gestures::centre(*c->ListeGen->itemLabel(index)).y
        << " visible " << c->ListeGen->itemLabel(index)->visible();
    finger().tap(*c->BtnPlacer);
    ASSERT_TRUE(p.waitFor([&] { return placed("Kctn=\"102\" Page=\"0\" PsMtrc=\"mcB1\""); }));
    // One load came from the test's own call and the second follows the placement; the cell is
    // checked too, as the count rises before the editor redraws.
    ASSERT_TRUE(p.waitFor([&] { return remote->loads == 2 && editor->cellAt("mcB1")->iElement == 102; }));
    // The placed action stays selected, which is why the next tap on mcB1 releases it.
    EXPECT_EQ(editor->selection(), editor->cellAt("mcB1"));
    editor->fermerConfigurateur();
    p.snapshot("02-placed");

    // Learn the moved action's code from the simulated unit, test it, store it.
    tapCell("mcB1"); // releases 102
    tapCell("mcC1");
    ASSERT_EQ(editor->selection(), editor->cellAt("mcC1"));
    ASSERT_TRUE(p.waitFor([&] { return !editor->dialogOpen(); }));
    editor->apprentissage();
    mcApprentissage* l = editor->learningDialog();
    ASSERT_TRUE(l);
    // The buttons take the finger once their pictures have come.
    ASSERT_TRUE(p.waitFor([&] { return l->BtnApprendre && l->BtnApprendre->visible() && l->BtnApprendre->width() > 0; }));
    // Kept so that the end of learning can be told by a changed field; "not under way" alone also
    // holds before learning begins.
    std::string before = l->commandText();
    finger().tap(*l->BtnApprendre);
    ASSERT_TRUE(p.waitFor([&] { return !l->learningUnderWay() && l->commandText() != before; }))
        << "learning " << l->learningUnderWay() << ", get_IRL received " << sent("get_IRL\r\n") << ", field "
        << l->commandText();
    // Worked out from the code the simulated unit is set up to teach, so the field is compared
    // with the source and not with itself.
    std::optional<std::string> expected =
        LearnedCode::uncompressGC_IRCommand(demoHome(121)["devices"]["gc-salon"]["learns"]["code"], false);
    ASSERT_TRUE(expected);
    EXPECT_EQ(l->commandText(), *expected);
    p.snapshot("03-learned");
    finger().tap(*l->BtnTester);
    ASSERT_TRUE(p.waitFor([&] { return sent("sendir,1:1," + *expected + "\r\n"); }));
    finger().tap(*l->BtnMemoriser);
    // The enclosing tags make the match cover the whole stored value, not a longer code that
    // contains it.
    ASSERT_TRUE(p.waitFor([&] { return stored("actions.xml").find("<Cd_IR>" + *expected + "</Cd_IR>") != std::string::npos; }));
}
