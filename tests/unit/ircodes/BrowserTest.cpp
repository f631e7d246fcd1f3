/*
 * Tests the infrared code browser as its user meets it: sign in, choose a brand, device type,
 * model and function, then test or copy the code. Each browser test acts on the stage, answers the
 * fake network, and checks steps, lists, buttons or requests. Several cases turn on timing, such
 * as going back, late or failed answers, and closing during the sign-in. The others check how a
 * code's prefix is removed, which screen the panel makes, and how the dialog and long codes are
 * drawn.
 */
#include "BrowserFixture.h"
#include "app/Panel.h"
#include "ircodes/GCCode.h"
#include "platform/display/RectElement.h"
#include "shell/TypedView.h"

namespace pupitre::test {

// The key K1 from the sign-in answer must appear in the brands request, so that request can only
// follow the answer. Until then the browser offers nothing but Fermer.
TEST_F(BrowserTest, FirstOpeningSignsInThenOffersTheBrandSearch) {
    open();
    ASSERT_TRUE(browser->EtapesGCIRDB);
    EXPECT_EQ(steps().etape, 0);
    EXPECT_TRUE(shown(std::string(Steps) + "mcWaitingAnimation"));
    EXPECT_EQ(steps().WaitingAnimation->message(), "Connexion...");
    EXPECT_TRUE(app.globals.myIRDB());
    EXPECT_EQ(buttonsShown(), "Fermer");
    reply("/account/login", signedIn("K1"));
    reply("/brands?apikey=K1&output=direct", BrandsAnswer);
    EXPECT_EQ(steps().state(), "Marque");
    EXPECT_EQ(steps().LblTip->textContent(), "Tapez la marque");
    EXPECT_FALSE(shown(std::string(Steps) + "mcWaitingAnimation"));
    EXPECT_EQ(app.stage.focus(), steps().TxtSearchBrand);
    EXPECT_EQ(steps().ListBrands->length(), 0u) << "empty until the field changes";
    type("AC");
    EXPECT_EQ(labels(steps().ListBrands), (std::vector<std::string>{"ACME Vision", "acoustic & co", "Acme"}));
    type("o");
    EXPECT_EQ(labels(steps().ListBrands), (std::vector<std::string>{"acoustic & co"}));
    // The item carries the brand's own data, not its place in the filtered list: it stands first,
    // yet holds "2".
    EXPECT_EQ(steps().ListBrands->itemAt(0).data, "2");
    app.stage.keyBackspace();
    app.stage.keyBackspace();
    app.stage.keyBackspace();
    run();
    EXPECT_EQ(steps().ListBrands->length(), 5u) << "an emptied field lists every brand";
}

// etape is finer than state(): the state stays "Action" while etape goes from 4 to 5 as the codes
// arrive, and only then do Tester and Copier appear.
TEST_F(BrowserTest, StepsCaptionsAndButtonsFromBrandToCode) {
    openAtBrands();
    struct Expect {
        const char* state;
        int etape;
        const char* buttons;
        bool brand, deviceType, model;
    };
    auto check = [&](Expect e) {
        EXPECT_EQ(steps().state(), e.state);
        EXPECT_EQ(steps().etape, e.etape) << e.state;
        EXPECT_EQ(buttonsShown(), e.buttons) << e.state;
        EXPECT_EQ(shown(std::string(Steps) + "ZoneMarque"), e.brand) << e.state;
        EXPECT_EQ(shown(std::string(Steps) + "ZoneAppareil"), e.deviceType) << e.state;
        EXPECT_EQ(shown(std::string(Steps) + "ZoneModele"), e.model) << e.state;
        EXPECT_EQ(shown(std::string(Steps) + "TxtSearchBrand"), e.etape == 1) << e.state;
    };
    check({"Marque", 1, "Fermer", false, false, false});
    type("acme");
    choose("ListBrands", 1);
    EXPECT_EQ(steps().state(), "Marque") << "until the device types arrive";
    reply("/brands/Acme/types?", R"([{"$id":"1","Type":"TV"},{"$id":"2","Type":"Cable/Sat"}])");
    check({"Appareil", 2, "Marque Fermer", true, false, false});
    EXPECT_EQ(dynamic_cast<display::TextField*>(app.stage.find(std::string(Steps) + "ZoneMarque/TxtLibelle"))->textContent(),
              "Marque :");
    EXPECT_EQ(dynamic_cast<display::TextField*>(app.stage.find(std::string(Steps) + "ZoneMarque/TxtValeur"))->textContent(),
              "Acme");
    EXPECT_EQ(labels(steps().ListDeviceTypes), (std::vector<std::string>{"TV", "Cable/Sat"}));
    choose("ListDeviceTypes", 1);
    // Names are rewritten for the URL path: the slash of "Cable/Sat" becomes xfslx. Further down,
    // the plus of "VOLUME +" becomes xaddx and its space %20.
    reply("/brands/Acme/types/CablexfslxSat/models?", R"([{"ID":"31","Name":"AX-1"}])");
    check({"Modele", 3, "Marque Appareil Fermer", true, true, false});
    choose("ListModels", 0);
    reply("/codesets/31/functions?", R"([{"$id":"1","Function":"POWER"},{"$id":"2","Function":"VOLUME +"}])");
    check({"Action", 4, "Marque Appareil Modele Fermer", true, true, true});
    EXPECT_EQ(steps().selectedModel, "31");
    EXPECT_EQ(steps().selectedModelCaption, "AX-1");
    choose("ListFunctions", 1);
    reply("/codesets/31/functions/VOLUME%20xaddx/codes?", R"({"Code1":"1,38000,1,1,20,20","HexCode1":"0000"})");
    check({"Action", 5, "Marque Appareil Modele Tester Copier Fermer", true, true, true});
    EXPECT_EQ(steps().getSelectedIRCode(), "1,38000,1,1,20,20");
}

// Going back keeps the list of the step returned to and clears the later ones. At Appareil the
// device types stay while models and functions go; at Marque the device types go too.
TEST_F(BrowserTest, BackButtonsKeepEarlierChoicesAndClearLaterLists) {
    openAtBrands();
    walkToCodes();
    std::size_t requests = platform.httpImpl.count();
    tap("editor/mcGCIRDB/BtnAppareil");
    EXPECT_EQ(steps().state(), "Appareil");
    EXPECT_EQ(buttonsShown(), "Marque Fermer");
    EXPECT_EQ(platform.httpImpl.count(), requests) << "the device types are kept";
    EXPECT_EQ(labels(steps().ListDeviceTypes), (std::vector<std::string>{"TV", "Cable/Sat"}));
    EXPECT_FALSE(steps().myModels);
    EXPECT_FALSE(steps().myFunctions);
    choose("ListDeviceTypes", 1);
    EXPECT_TRUE(open("/brands/Acme/types/CablexfslxSat/models?")) << "another type asks for its models";
    reply("/models?", R"([{"ID":"77","Name":"Decoder"}])");
    EXPECT_EQ(labels(steps().ListModels), (std::vector<std::string>{"Decoder"}));
    // The same type again, after going back, asks again too.
    tap("editor/mcGCIRDB/BtnAppareil");
    choose("ListDeviceTypes", 1);
    EXPECT_TRUE(open("/models?"));
    tap("editor/mcGCIRDB/BtnMarque");
    EXPECT_EQ(steps().state(), "Marque");
    EXPECT_FALSE(steps().myDeviceTypes);
    EXPECT_EQ(steps().TxtSearchBrand->textContent(), "acme") << "the search stays as typed";
    // The models that arrive after going back are not shown.
    reply("/models?", R"([{"ID":"78","Name":"Late"}])");
    EXPECT_EQ(steps().state(), "Marque");
    choose("ListBrands", 0);
    EXPECT_TRUE(open("/brands/ACME%20Vision/types?"));
}

TEST_F(BrowserTest, ACodeIsTestedAndCopiedOnlyForTheFunctionLastChosen) {
    openAtBrands();
    walkToCodes("1,38000,1,1,20,20");
    choose("ListFunctions", 1);
    EXPECT_EQ(buttonsShown(), "Marque Appareil Modele Fermer") << "nothing to test until the new codes arrive";
    choose("ListFunctions", 0);
    // Both answers arrive, the earlier request's last: the code shown is the POWER one.
    int volume = platform.httpImpl.findOpen("VOLUME");
    // If the last answer to arrive simply won, the code would be "volume" while POWER is the
    // function selected, and Tester would send the wrong one.
    reply("/functions/POWER/codes?", R"({"Code1":"power"})");
    platform.httpImpl.answer(std::size_t(volume), R"({"Code1":"volume"})");
    run();
    EXPECT_EQ(steps().getSelectedIRCode(), "power");
    EXPECT_EQ(steps().selectedFunction, "POWER");
}

// The prefix in the database code names a connector of its own, so it is replaced by that of the
// action's unit: "SENDIR,1:1," is cut and "sendir,1:3," put in front.
TEST_F(BrowserTest, TesterSendsTheCodeWithoutItsPrefixThroughTheActionsUnit) {
    openAtBrands();
    walkToCodes("SENDIR,1:1,1,38000,1,1,341,170,21");
    tap("editor/mcGCIRDB/BtnTester");
    ScriptedTcp& gc = platform.tcp(0);
    EXPECT_EQ(gc.log()->host, "10.0.0.7");
    EXPECT_EQ(gc.log()->port, 4998);
    gc.acceptConnection();
    run();
    EXPECT_EQ(gc.log()->writes, (std::vector<std::string>{"sendir,1:3,1,38000,1,1,341,170,21\r\n"}));
    EXPECT_STREQ(editor.Commande().child_value("Cd_IR"), "ancien") << "the action keeps its code";
    EXPECT_TRUE(browser) << "Tester leaves the browser open";
}

// Copier hands over the code as the database gave it, prefix included, unlike Tester. Fermer
// reports "noCodeIR" and leaves copied with its single entry.
TEST_F(BrowserTest, CopierHandsTheCodeToTheEditorAndClosesFermerClosesWithout) {
    openAtBrands();
    walkToCodes("sendir,1:1,1,38000,1,1,20,20");
    tap("editor/mcGCIRDB/BtnCopier");
    EXPECT_EQ(copied, (std::vector<std::string>{"sendir,1:1,1,38000,1,1,20,20"}));
    EXPECT_EQ(results, (std::vector<std::string>{"CodeIRCopied"}));
    EXPECT_FALSE(browser);
    open();
    tap("editor/mcGCIRDB/BtnFermer");
    EXPECT_EQ(results, (std::vector<std::string>{"CodeIRCopied", "noCodeIR"}));
    EXPECT_EQ(copied.size(), 1u);
}

// The sign-in and the brands outlive the browser that fetched them, so a new browser can search at
// once without a request.
TEST_F(BrowserTest, ASecondOpeningGoesStraightToTheBrands) {
    openAtBrands();
    tap("editor/mcGCIRDB/BtnFermer");
    std::size_t requests = platform.httpImpl.count();
    open();
    EXPECT_EQ(steps().state(), "Marque");
    EXPECT_EQ(platform.httpImpl.count(), requests) << "no new sign-in, no new brands request";
    type("b");
    EXPECT_EQ(labels(steps().ListBrands), (std::vector<std::string>{"Beltra"}));
}

// A failure is not kept as a final state: the next opening signs in again, and the brands request
// must carry the new key K9.
TEST_F(BrowserTest, AFailedSignInIsToldAndTriedAgainAtTheNextOpening) {
    open();
    ASSERT_TRUE(platform.httpImpl.fail("/account/login"));
    run();
    EXPECT_EQ(steps().etape, 0);
    EXPECT_EQ(steps().WaitingAnimation->message(), "Base injoignable");
    EXPECT_FALSE(steps().WaitingAnimation->running());
    tap("editor/mcGCIRDB/BtnFermer");
    open();
    EXPECT_TRUE(open("/account/login")) << "the sign-in is tried again";
    reply("/account/login", signedIn("K9"));
    reply("/brands?apikey=K9", BrandsAnswer);
    EXPECT_EQ(steps().state(), "Marque");
}

// Choosing Acme a second time must send the request again, not be ignored as a choice already
// made.
TEST_F(BrowserTest, AFailedStepLeavesTheListAndLetsTheSameChoiceBeMadeAgain) {
    openAtBrands();
    type("acme");
    choose("ListBrands", 1);
    ASSERT_TRUE(platform.httpImpl.fail("/types?"));
    run();
    EXPECT_EQ(steps().state(), "Marque");
    EXPECT_EQ(labels(steps().ListBrands), (std::vector<std::string>{"ACME Vision", "Acme"}));
    choose("ListBrands", 1);
    EXPECT_TRUE(open("/brands/Acme/types?"));
}

// Closing does not drop the sign-in under way. The second browser joins it, so one login request
// is open and its answer serves the new browser.
TEST_F(BrowserTest, ClosingWhileSigningInThenReopeningWaitsForTheSameSignIn) {
    open();
    tap("editor/mcGCIRDB/BtnFermer");
    open();
    EXPECT_EQ(platform.httpImpl.openCount("/account/login"), 1u);
    reply("/account/login", signedIn("K1"));
    reply("/brands?", BrandsAnswer);
    EXPECT_EQ(steps().state(), "Marque");
}

} // namespace pupitre::test

namespace pupitre::test {

// Only the earliest match goes: in "x\rsendir,1:1,1" that is the carriage return, so the prefix
// stays. In "1,38000\r\n" the line feed stays for the same reason. A prefix has one digit on each
// side of the colon and a comma after it, which leaves "sendir,12:1,1" and "sendir,1:1" whole.
TEST(GCCode, RemovesTheFirstSendirPrefixOrLineEndLikeTheEnginesPattern) {
    struct Case {
        const char* code;
        const char* cleaned;
    };
    for (Case c : {Case{"sendir,1:1,1,38000,1,1,20", "1,38000,1,1,20"}, Case{"SENDIR,2:3,1,38000", "1,38000"},
                   Case{"1,38000,1,1,20", "1,38000,1,1,20"}, Case{"1,38000\r\n", "1,38000\n"},
                   Case{"x\rsendir,1:1,1", "xsendir,1:1,1"}, Case{"sendir,12:1,1", "sendir,12:1,1"},
                   Case{"sendir,1:1", "sendir,1:1"}, Case{"", ""}})
        EXPECT_EQ(GCCode::withoutPrefix(c.code), c.cleaned) << c.code;
}

TEST(GCIRDBScreen, ThePanelMakesTheBrowserTheEditorOpens) {
    TestPlatform platform;
    Panel panel(platform);
    std::unique_ptr<display::Element> screen = panel.makeScreen(ScreenKey::IrDatabaseBrowser);
    EXPECT_TRUE(TypedView<IRCodeBrowserView>(screen.get()));
}

} // namespace pupitre::test

namespace pupitre::test {

// Later children are drawn over earlier ones, so the neighbour added after the editor would cover
// the dialog. Opening must move the editor last within its own screen, without moving the screen
// itself.
TEST_F(BrowserTest, TheBrowserIsDrawnOverTheRestOfTheEditorsScreen) {
    // A front screen whose editor comes before another part of the screen.
    auto* screen = app.stage.add<display::Element>("ecran");
    auto* over = screen->add<display::Element>("editor");
    over->setPosition(300, 150);
    screen->add<display::RectElement>("voisin", display::Rect{800, 100, 300, 300}, display::Color{0xFFFFFF});
    browser = over->add<mcGCIRDB>(app);
    browser->open(editor, [](const PopupEvent&) {});
    run();
    EXPECT_EQ(screen->childAt(screen->numChildren() - 1), over) << "the editor comes to the front of its screen";
    EXPECT_EQ(app.stage.childAt(0), screen) << "the screen keeps its place among the root's";
    display::Rect frame = browser->mcClipSkinFond->globalBounds();
    // The corner is expected at 320, 135 although the editor sits at 300, 150, so the dialog has
    // to make up for its parent's offset.
    EXPECT_EQ(frame.x, (1280 - 640) / 2) << "centred on the screen, not on the editor";
    EXPECT_EQ(frame.y, (750 - 480) / 2);
}

TEST_F(BrowserTest, ALongCodeShowsWholeLinesEndingWithAnEllipsisAndIsCopiedWhole) {
    std::string code = "sendir,1:1,1,38000,1,1";
    // Makes a code of 22 + 200 * 6 = 1222 characters, far more than the preview can show.
    for (int i = 0; i < 200; ++i) code += ",21,64";
    openAtBrands();
    walkToCodes(code);
    auto* preview = dynamic_cast<display::TextField*>(steps().getChildByName("LblCode"));
    ASSERT_TRUE(preview && preview->visible());
    const std::string& shown = preview->textContent();
    ASSERT_GE(shown.size(), 3u);
    // The ellipsis takes three bytes in UTF-8, so the last four bytes are a comma and the
    // ellipsis. A cut inside a number would leave a digit there.
    EXPECT_EQ(shown.substr(shown.size() - 4), ",\u2026") << "no number is cut";
    const display::TextFormat& f = preview->format();
    const double wrap = preview->fieldWidth() - 4;
    const double line = platform.fonts().measure("A", f.font, f.size, f.letterSpacing, wrap).height;
    // The two limits below hold the cut from both sides: the text must fit, yet leave less than
    // two lines unused, so cutting far too early fails as well.
    const double height = platform.fonts().measure(shown, f.font, f.size, f.letterSpacing, wrap).height;
    EXPECT_LE(height, preview->fieldHeight() - 4) << "no line cut at its foot";
    EXPECT_GT(height, preview->fieldHeight() - 4 - 2 * line) << "the room is used";
    tap("editor/mcGCIRDB/BtnCopier");
    EXPECT_EQ(copied, (std::vector<std::string>{code}));
}

} // namespace pupitre::test
