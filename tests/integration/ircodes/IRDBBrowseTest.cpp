/*
 * Walks the infrared code browser through its steps by taps and typed text, with the homesim
 * process playing the code database and, in one test, the unit that sends the code. SetUp() loads
 * the demo skin and messages, declares the unit and stores the account; open() then shows the
 * browser, and reach() waits for each step, as answers arrive on later turns. The outcome is
 * checked in the database log, in what the unit received and in what the editor was handed.
 */
#include "FakeCodeEditor.h"
#include "TreePaths.h"
#include "app/Panel.h"
#include "automation/Gestures.h"
#include "editing/mcApprentissage.h"
#include "engine/Emetteur.h"
#include "homesim/HttpClient.h"
#include "ircodes/GCCode.h"
#include "ircodes/IRDB.h"
#include "ircodes/IRDBSettings.h"
#include "ircodes/mcEtapesGCIRDB.h"
#include "ircodes/mcGCIRDB.h"
#include "ircodes/mcWaitingAnimation.h"
#include "platform/display/ListControl.h"
#include "platform/display/TextInput.h"
#include "shell/Application.h"
#include "support/HomesimProcess.h"
#include "support/MemorySecretsPlatform.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "support/EngineProbe.h"

namespace pupitre::test {
namespace {

using nlohmann::json;

std::shared_ptr<pugi::xml_document> xmlFile(const QString& path) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_file(path.toStdString().c_str());
    return doc;
}

// The browser on the Qt platform against the simulated IR database, for an action of the
// simulated Global Caché unit (connector 1:2); the opener records what the browser hands it.
class IRDBBrowse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.start());
        Globals& g = app.globals;
        g.setFluxMsgXML(xmlFile(QString::fromStdString(treeSourceDir() + "/demo/msg.xml")));
        g.setSkinXML(xmlFile(QString::fromStdString(treeSourceDir() + "/demo/1001/skins/1/skin.xml")));
        // The skin pictures the build drew, where the panel finds them.
        for (const char* picture : {"mcFondDialog", "mcBtnConfigurer", "mcBtnSalle"}) {
            QFile drawn(QString::fromStdString(treeBuildDir() + "/demo/1001/skins/1/img/") + picture + ".png");
            ASSERT_TRUE(drawn.open(QIODevice::ReadOnly)) << picture;
            ASSERT_TRUE(platform.storage().write(std::string("img/skins/") + picture + ".png", drawn.readAll().toStdString()));
        }
        // The list starts as an empty document, which the probe then fills. The address must be
        // the host that homeConfig() gives the gc device, and module 1 with connector 2 makes the
        // 1:2 of the sendir command.
        app.emetteur.setDeviceList(Emetteur::DeviceList::GlobalCache, std::make_shared<pugi::xml_document>());
        EngineProbe::deviceList(app.emetteur, Emetteur::DeviceList::GlobalCache)->load_string(
            "<Liste><IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>127.0.0.91</AdresseIPDirecte>"
            "<AdresseModule>1</AdresseModule><AdresseConnecteur>2</AdresseConnecteur></IRT></Liste>");
        setAccount("irdb");
    }

    // Replaces the stored database account. The store answers through a callback, so the wait also
    // fails when it reports ok as false.
    void setAccount(const std::string& device) {
        bool stored = false;
        IRDBSettings::store(platform, {home.device(device)["base"].get<std::string>(), "pupitre1"}, "code-pw",
                            [&](bool ok, std::string) { stored = ok; });
        ASSERT_TRUE(waitUntil([&] { return stored; }));
    }

    // The callback runs when the browser closes: it records the result and clears the pointer, so
    // steps() and the buttons may be used only between open() and that moment.
    void open() {
        browser = app.stage.add<mcGCIRDB>(app);
        browser->open(editor, [this](const PopupEvent& e) {
            results.push_back(e.PopupRes);
            app.stage.removeChild(browser);
            browser = nullptr;
        });
        ASSERT_TRUE(waitUntil([&] { return browser->EtapesGCIRDB != nullptr; }));
    }
    mcEtapesGCIRDB& steps() { return *browser->EtapesGCIRDB; }
    // Taps a button of the browser once its picture is there (pictures load on later turns).
    bool tapButton(SkinnedButton* button) {
        if (!waitUntil([&] { return button->zone(1) != nullptr; })) return false;
        return finger.tap("mcGCIRDB/" + button->name());
    }
    // The step number is needed beside the state, as Action stands for both step 4, where a
    // function is chosen, and step 5, where its codes are there.
    bool reach(const char* state, int etape) {
        return waitUntil([&] { return steps().state() == state && steps().etape == etape; });
    }
    // Taps the item of the list whose label is the text.
    void choose(display::ListControl* list, const std::string& label) {
        // The gesture path names an item by its index, so the label is looked up first. With equal
        // labels the first one is tapped.
        for (std::size_t i = 0; i < list->length(); ++i)
            if (list->itemAt(i).label == label) {
                ASSERT_TRUE(finger.tap(std::string("mcGCIRDB/mcEtapesGCIRDB/") + list->name() + "/item[" +
                                       std::to_string(i) + "]"));
                return;
            }
        FAIL() << label << " is not in " << list->name();
    }
    std::vector<json> databaseLines() { return home.received("irdb"); }

    // The unit is on port 4998 of an address of its own; only the test that sends needs it, so
    // that the tests may run side by side.
    static json homeConfig() {
        json account = {{"user", "pupitre1"}, {"password", "code-pw"}};
        json devices = {{"irdb", {{"kind", "irdb"}, {"account", account}}},
                        {"closed", {{"kind", "irdb"}, {"signIn", "refuse"}, {"account", account}}}};
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Only a test whose name begins with From gets the gc device, so a new test that sends to
        // the unit needs that prefix too.
        if (test.rfind("From", 0) == 0) devices["gc"] = {{"kind", "globalcache"}, {"host", "127.0.0.91"}};
        return {{"devices", devices}};
    }

    // Members are built in this order and destroyed in reverse: platform needs the storage path,
    // app needs platform, and copied refers into editor, so it has to come after it.
    HomesimProcess home{homeConfig()};
    QTemporaryDir storage;
    MemorySecretsPlatform platform{storage.path()};
    Panel app{platform, ApplicationSettings{"http://127.0.0.1:1/app/"}};
    Gestures finger{app.stage};
    FakeCodeEditor editor{app, "<Action><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR></Cd_IR></Action>"};
    std::vector<std::string>& copied = editor.written;
    mcGCIRDB* browser = nullptr;
    std::vector<std::string> results;
};

// The request paths write a slash as xfslx and a plus as xaddx, so the brand Son/Image+ becomes
// SonxfslxImagexaddx and the function "VOLUME +" becomes "VOLUME xaddx".
TEST_F(IRDBBrowse, FromABrandThatNeedsEscapingToACodeTestedOnTheUnitAndCopied) {
    open();
    ASSERT_TRUE(reach("Marque", 1));
    app.stage.setFocus(steps().TxtSearchBrand);
    // Lower case text still finds Son/Image+, the only brand left in the list.
    app.stage.typeText("son/");
    ASSERT_EQ(steps().ListBrands->length(), 1u);
    choose(steps().ListBrands, "Son/Image+");
    ASSERT_TRUE(reach("Appareil", 2));
    choose(steps().ListDeviceTypes, "TV");
    ASSERT_TRUE(reach("Modele", 3));
    ASSERT_GT(steps().ListModels->length(), 1u);
    choose(steps().ListModels, steps().ListModels->itemAt(0).label);
    ASSERT_TRUE(reach("Action", 4));
    // Make the panel's key stale: the next request is refused, the panel signs in again and
    // sends it once more.
    HttpClient other;
    ASSERT_EQ(other.send("POST", QString::fromStdString(home.device("irdb")["base"].get<std::string>() + "/account/login"),
                         R"({"Email":"pupitre1","Password":"code-pw"})", {{"Content-Type", "application/json"}})
                  .status,
              200);
    choose(steps().ListFunctions, "VOLUME +");
    ASSERT_TRUE(reach("Action", 5));

    std::vector<json> lines = databaseLines();
    std::vector<std::string> paths;
    for (const json& line : lines) paths.push_back(line["path"].get<std::string>() + " " + std::to_string(line["status"].get<int>()));
    std::string model = steps().selectedModel;
    // Nine requests in order. The sixth is the login of the other client, and the last three are
    // the codes request refused with 401, the panel's new login and the repeat that succeeds.
    EXPECT_EQ(paths, (std::vector<std::string>{"/api/account/login 200", "/api/brands 200",
                                               "/api/brands/SonxfslxImagexaddx/types 200",
                                               "/api/brands/SonxfslxImagexaddx/types/TV/models 200",
                                               "/api/codesets/" + model + "/functions 200", "/api/account/login 200",
                                               "/api/codesets/" + model + "/functions/VOLUME xaddx/codes 401",
                                               "/api/account/login 200",
                                               "/api/codesets/" + model + "/functions/VOLUME xaddx/codes 200"}));
    EXPECT_EQ(lines.back()["rawQuery"].get<std::string>().find("output=direct") != std::string::npos, true);

    std::string code = steps().getSelectedIRCode();
    ASSERT_FALSE(code.empty());
    ASSERT_TRUE(tapButton(browser->BtnTester));
    ASSERT_TRUE(home.waitForReceived("gc", 1));
    // The connector 1:2 comes from the device list of SetUp(), and the code goes out without its
    // own prefix because the command already opens with sendir.
    EXPECT_EQ(home.received("gc")[0]["text"], "sendir,1:2," + GCCode::withoutPrefix(code) + "\r\n");

    ASSERT_TRUE(tapButton(browser->BtnCopier));
    // This editor is handed the code as the browser holds it; the learning editor in the last test
    // shows it without the prefix.
    EXPECT_EQ(copied, (std::vector<std::string>{code}));
    EXPECT_EQ(results, (std::vector<std::string>{"CodeIRCopied"}));
}

// The closed database refuses the sign-in: the browser stays at step 0 with the error text once
// the animation has stopped, and closing it gives noCodeIR.
TEST_F(IRDBBrowse, ARefusedSignInIsToldAndTheNextOpeningTriesAgain) {
    setAccount("closed");
    open();
    ASSERT_TRUE(waitUntil([&] { return !steps().WaitingAnimation->running(); }));
    EXPECT_EQ(steps().etape, 0);
    EXPECT_EQ(steps().WaitingAnimation->message(), app.globals.getMsg("MsgErrIRDB"));
    ASSERT_TRUE(tapButton(browser->BtnFermer));
    EXPECT_EQ(results, (std::vector<std::string>{"noCodeIR"}));
    // The account now points at a database that lets it in.
    setAccount("irdb");
    open();
    ASSERT_TRUE(reach("Marque", 1));
    // Still one request on the first database, so the second opening did not go back to the
    // account that was refused.
    EXPECT_EQ(home.received("closed").size(), 1u);
}

// The learning editor of the panel opens the browser from its GCIRDB button; Copier puts the
// code, cleaned of its "sendir" prefix, into the editor's command field.
class StubPlacementEditor : public LearningEditorOwner {
public:
    void gestionActivation() override {}
};

TEST_F(IRDBBrowse, CopierFillsTheLearningEditorsField) {
    StubPlacementEditor placement;
    pugi::xml_document record;
    // The record starts with the code "ancien", so the final check shows that Copier replaced it.
    record.load_string("<Action><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Lctn>Marche</Lctn><Cd_IR>ancien</Cd_IR></Action>");
    auto* editor = app.stage.add<mcApprentissage>(app, placement, record.document_element(), "12", 34,
                                                    [](const std::string&) {});
    editor->afficher();
    ASSERT_TRUE(waitUntil([&] { return editor->BtnGCIRDB && editor->BtnGCIRDB->visible() && editor->BtnGCIRDB->zone(1) != nullptr; }));
    ASSERT_TRUE(finger.tap("mcApprentissage/BtnGCIRDB"));
    // Looked up by name each time, because the editor adds and removes this browser itself; the
    // fixture's own browser pointer stays null here.
    auto opened = [&] { return dynamic_cast<mcGCIRDB*>(editor->getChildByName("mcGCIRDB")); };
    ASSERT_TRUE(waitUntil([&] { return opened() && opened()->EtapesGCIRDB && opened()->EtapesGCIRDB->state() == "Marque"; }));
    mcEtapesGCIRDB& panelSteps = *opened()->EtapesGCIRDB;
    // No setFocus here, so the text has to reach the brand search without help from the test.
    app.stage.typeText("maison");
    const std::string list = "mcApprentissage/mcGCIRDB/mcEtapesGCIRDB/";
    ASSERT_EQ(panelSteps.ListBrands->length(), 1u);
    ASSERT_TRUE(finger.tap(list + "ListBrands/item[0]"));
    ASSERT_TRUE(waitUntil([&] { return panelSteps.state() == "Appareil"; }));
    ASSERT_TRUE(finger.tap(list + "ListDeviceTypes/item[0]"));
    ASSERT_TRUE(waitUntil([&] { return panelSteps.state() == "Modele"; }));
    ASSERT_TRUE(finger.tap(list + "ListModels/item[0]"));
    ASSERT_TRUE(waitUntil([&] { return panelSteps.state() == "Action"; }));
    ASSERT_TRUE(finger.tap(list + "ListFunctions/item[0]"));
    ASSERT_TRUE(waitUntil([&] { return panelSteps.etape == IRDB::CODES_STEP && opened()->BtnCopier->zone(1) != nullptr; }));
    // Read before Copier is tapped, as panelSteps refers into the browser that the editor then
    // removes.
    std::string code = panelSteps.getSelectedIRCode();
    ASSERT_TRUE(finger.tap("mcApprentissage/mcGCIRDB/BtnCopier"));
    ASSERT_TRUE(waitUntil([&] { return opened() == nullptr; })) << "the editor removes the browser";
    EXPECT_EQ(editor->commandText(), GCCode::withoutPrefix(code));
    EXPECT_TRUE(editor->BtnTester->visible());
    EXPECT_TRUE(editor->BtnMemoriser->visible());
}

} // namespace
} // namespace pupitre::test
