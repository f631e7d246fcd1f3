/*
 * Sets up the infrared code browser on a test stage with fake storage and network, and gives tests
 * short ways to use it. SetUp provides the account, skin, pictures, messages and device list
 * before a test calls open(). The test then taps, types and answers requests by a part of their
 * URL; these helpers run the loop, so the effect can be checked at once. When the browser closes,
 * its result is kept and its element removed.
 */
#pragma once

#include "FakeCodeEditor.h"
#include "IRDBFixture.h"
#include "automation/Gestures.h"
#include "engine/Emetteur.h"
#include "ircodes/mcEtapesGCIRDB.h"
#include "ircodes/mcGCIRDB.h"
#include "ircodes/mcWaitingAnimation.h"
#include "platform/display/Label.h"
#include "platform/display/ListControl.h"
#include "platform/display/TextInput.h"
#include "shell/Application.h"

#include <string>
#include <vector>
#include "support/EngineProbe.h"

namespace pupitre::test {

// A part with a width gets a dimension and margins. One with width 0, such as mcLbl1, gets only
// its text style, not a size of 0 by 0.
inline std::string browserSkin() {
    struct Entry {
        const char* name;
        int width, height, padH, padD, padB, padG;
        bool zone;
    };
    std::string xml = "<Skin><Version>1</Version><PlateForme ref=\"Android\">";
    for (Entry e : {Entry{"mcFondDialog", 640, 480, 44, 16, 60, 16, true}, Entry{"mcBtnConfigurer", 140, 34, 0, 0, 0, 0, true},
                    Entry{"mcBtnSalle", 180, 56, 0, 0, 0, 0, true}, Entry{"mcLbl1", 0, 0, 0, 0, 0, 0, true},
                    Entry{"mcLbl2", 0, 0, 0, 0, 0, 0, true}}) {
        xml += std::string("<Skin ref=\"") + e.name + "\">";
        if (e.width)
            xml += "<dimension largeur=\"" + std::to_string(e.width) + "\" hauteur=\"" + std::to_string(e.height) +
                   "\"/><marge PadH=\"" + std::to_string(e.padH) + "\" PadD=\"" + std::to_string(e.padD) + "\" PadB=\"" +
                   std::to_string(e.padB) + "\" PadG=\"" + std::to_string(e.padG) + "\"/>";
        xml += "<texte1 font=\"Arial\" color=\"0x9AA4B1\" colorON=\"0x35C2F0\" size=\"16\" alignH=\"1\" alignV=\"C\"/></Skin>";
    }
    return xml + "</PlateForme></Skin>";
}

inline constexpr const char* BrowserCatalogue = R"(<Messages>
<Msg nom="fTxtGCIRDB" langue="fr">Base de codes IR</Msg><Msg nom="fTxtFermerCfg" langue="fr">Fermer</Msg>
<Msg nom="fTxtTester" langue="fr">Tester</Msg><Msg nom="fTxtCopier" langue="fr">Copier</Msg>
<Msg nom="fLblMarque" langue="fr">Marque</Msg><Msg nom="fLblAppareil" langue="fr">Appareil</Msg>
<Msg nom="fLblModele" langue="fr">Modèle</Msg><Msg nom="fTxtConnexionDotDotDot" langue="fr">Connexion...</Msg>
<Msg nom="fLblKeyInBrand" langue="fr">Tapez la marque</Msg><Msg nom="fLblKeyInDeviceType" langue="fr">Choisissez l'appareil</Msg>
<Msg nom="fLblKeyInModel" langue="fr">Choisissez le modèle</Msg><Msg nom="fLblKeyInAction" langue="fr">Choisissez la fonction</Msg>
<Msg nom="MsgErrIRDB" langue="fr">Base injoignable</Msg>
</Messages>)";

// The browser opened over the stage for a Global Caché infrared action of unit 1 (10.0.0.7,
// connector 1:3), the database account set; what the browser hands its opener is recorded.
class BrowserTest : public ::testing::Test {
protected:
    // The picture sizes repeat those in browserSkin(), such as 640 by 480 for mcFondDialog; keep
    // the two in step.
    void SetUp() override {
        storeIRDBAccount(platform);
        for (auto [name, w, h] : {std::tuple{"mcFondDialog", 640, 480}, {"mcBtnConfigurer", 140, 34}, {"mcBtnSalle", 180, 56}})
            platform.storageImpl.write(std::string("img/skins/") + name + ".png", FakePictures::encode(w, h));
        // A pugi::xml_document cannot be copied, so each parsed text is passed on as a shared
        // pointer.
        auto parse = [](const std::string& text) {
            auto doc = std::make_shared<pugi::xml_document>();
            doc->load_string(text.c_str());
            return doc;
        };
        app.globals.setSkinXML(parse(browserSkin()));
        app.globals.setFluxMsgXML(parse(BrowserCatalogue));
        // The action's KMdlIR of 1 picks this unit by its KIRTrans, and module 1 with connector 3
        // gives the "1:3" in the command sent.
        app.emetteur.setDeviceList(Emetteur::DeviceList::GlobalCache, parse(
            "<Liste><IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>10.0.0.7</AdresseIPDirecte>"
            "<AdresseModule>1</AdresseModule><AdresseConnecteur>3</AdresseConnecteur></IRT></Liste>"));
    }

    // Opened as the learning editor does: made by the panel's screen maker, added over the
    // editor (here, 300 points right and 150 down), then opened for the action.
    mcGCIRDB* open() {
        // The editor element is made once and found again later, so a test can close the browser
        // and open another in the same place.
        auto* over = app.stage.getChildByName("editor");
        if (!over) {
            over = app.stage.add<display::Element>("editor");
            over->setPosition(300, 150);
        }
        browser = over->add<mcGCIRDB>(app);
        // Records the result, then removes the browser and clears the pointer. After closing,
        // browser is null, and steps() must not be called until the next open().
        browser->open(editor, [this, over](const PopupEvent& e) {
            results.push_back(e.PopupRes);
            if (browser) over->removeChild(browser);
            browser = nullptr;
        });
        run();
        return browser;
    }
    // Opened for the first time: signed in and the brands answered.
    void openAtBrands() {
        open();
        reply("/account/login", signedIn("K1"));
        reply("/brands?", BrandsAnswer);
        ASSERT_EQ(steps().state(), "Marque");
    }
    void run() { platform.loopImpl.runPending(); }
    void reply(const std::string& urlPart, const std::string& body) {
        ASSERT_TRUE(platform.httpImpl.answer(urlPart, body)) << "no open request for " << urlPart;
        run();
    }
    // Asks whether a matching request still waits for its answer; the overload without arguments
    // is the one that opens the browser.
    bool open(const std::string& urlPart) const { return platform.httpImpl.findOpen(urlPart) != -1; }
    void tap(const std::string& path) {
        EXPECT_TRUE(finger.tap(path)) << path;
        run();
    }
    // Items count from 0 in the list as filtered: after typing "acme", item 1 is Acme, because
    // ACME Vision comes first.
    void choose(const char* list, int item) { tap(std::string(Steps) + list + "/item[" + std::to_string(item) + "]"); }
    void type(const std::string& text) {
        app.stage.typeText(text);
        run();
    }
    mcEtapesGCIRDB& steps() { return *browser->EtapesGCIRDB; }
    bool shown(const std::string& path) {
        display::Element* e = app.stage.find(path);
        for (; e; e = e->parent())
            if (!e->visible()) return false;
        // The loop ends with e null both for a visible element and for a missing one, so a second
        // lookup tells them apart.
        return app.stage.find(path) != nullptr;
    }
    std::vector<std::string> labels(display::ListControl* list) {
        std::vector<std::string> out;
        for (const auto& item : list->items()) out.push_back(item.label);
        return out;
    }
    // The dialog's buttons shown, in a fixed order.
    std::string buttonsShown() {
        std::string out;
        // Skipping three letters drops "Btn", so the result reads like "Marque Fermer".
        for (const char* b : {"BtnMarque", "BtnAppareil", "BtnModele", "BtnTester", "BtnCopier", "BtnFermer"})
            if (shown(std::string("editor/mcGCIRDB/") + b)) out += std::string(out.empty() ? "" : " ") + (b + 3);
        return out;
    }
    // From the brands to the codes of "POWER" of model 31 of Acme's TVs.
    void walkToCodes(const std::string& code = "sendir,1:1,1,38000,1,1,20,20") {
        // Each choice is answered before the next, as the answer fills the following list. The
        // code goes into the JSON text unchanged, so it must hold no quote or backslash.
        type("acme");
        choose("ListBrands", 1);
        reply("/brands/Acme/types?", R"([{"$id":"1","Type":"TV"},{"$id":"2","Type":"Cable/Sat"}])");
        choose("ListDeviceTypes", 0);
        reply("/brands/Acme/types/TV/models?", R"([{"ID":"31","Name":"AX-1"},{"ID":"32","Name":"AX-2"}])");
        choose("ListModels", 0);
        reply("/codesets/31/functions?", R"([{"$id":"1","Function":"POWER"},{"$id":"2","Function":"VOLUME +"}])");
        choose("ListFunctions", 0);
        reply("/codesets/31/functions/POWER/codes?", R"({"Code1":")" + code + R"(","HexCode1":"0000 006D"})");
    }

    static constexpr const char* Steps = "editor/mcGCIRDB/mcEtapesGCIRDB/";

    // The order of these members matters: app is built on platform, finger and editor on app, and
    // copied refers into editor. They are destroyed in reverse order.
    TestPlatform platform;
    Application app{platform, ApplicationSettings{"http://svc/app/"}};
    Gestures finger{app.stage};
    FakeCodeEditor editor{app, "<Action><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>ancien</Cd_IR><Lctn>Marche</Lctn></Action>"};
    std::vector<std::string>& copied = editor.written;
    mcGCIRDB* browser = nullptr;
    std::vector<std::string> results;
};

} // namespace pupitre::test
