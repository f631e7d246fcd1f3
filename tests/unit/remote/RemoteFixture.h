/*
 * Runs the whole application on a test platform, with the test playing both the user and the
 * service. One table, remoteSkin, feeds both the picture files and the skin document, so their
 * sizes agree. SetUp fills the globals, starts the application and empties the event loop. After
 * that a test acts through helpers such as tap or reply, which do one thing and run the pending
 * work, so the expectations that follow see a settled state. A request stays open until the test
 * answers it by a piece of its URL.
 */
#pragma once

#include "TestPlatform.h"
#include "automation/Gestures.h"
#include "engine/Emetteur.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "app/Panel.h"
#include "shell/Application.h"
#include "shell/mcBoutonInterface.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"
#include "shell/specificDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pupitre::test {

// One skin entry: size, margins and caption zones (each zone: font size 12, colour 0x111111,
// selected colour 0xEE0000).
struct SkinEntry {
    const char* name;
    int width, height;
    int zones = 0;
    // Order matters to the braced rows below: after the zones come PadG, PadH and PadB. The row
    // {"mcFondDialog", 800, 400, 1, 20, 50} has one zone, PadG 20, PadH 50 and PadB 0.
    int padG = 0, padH = 0, padB = 0;
};

inline const std::vector<SkinEntry>& remoteSkin() {
    // Built at the first call and shared afterwards. Tests work these sizes into expected
    // positions, such as 1268 - 90 for the page dots on mcFondTU, so changing a row can move them.
    static const std::vector<SkinEntry> entries = {
        {"mcFondBandeauH", 1280, 106},     {"mcLogoQOR", 200, 60},         {"mcBtnAccueil", 120, 50, 1},
        {"mcFondAccueil", 1280, 644, 0, 10, 60}, {"mcBtnSalle", 150, 40, 1}, {"mcBtnSource", 200, 50, 1},
        {"mcBtnDestination", 200, 50, 1},  {"mcBtnActivite", 240, 80, 3},  {"mcBtnMenuStd", 120, 40, 1},
        {"mcFondTU", 1268, 600, 4},        {"mcFondTU2", 1268, 600, 4},    {"mcBtnSources", 140, 40, 1},
        {"mcBtnDestinations", 140, 40, 1}, {"mcCurseurPageOn", 16, 16},    {"mcCurseurPageOff", 12, 12},
        {"mcFondDialog", 800, 400, 1, 20, 50}, {"mcBtnConfigurer", 120, 40, 1}, {"mcBtnLstSrcDest", 180, 40, 1},
        {"mcFondTelco1", 427, 644},        {"mcFondTelco2", 427, 644},     {"mcFondTelco3", 427, 644},
        {"mcBtnCurMat", 270, 56, 3},       {"mcBtnLstMateriel", 200, 72, 3}, {"mcBtnSupprimer", 130, 40, 1},
        {"mcBtnPagePlus", 150, 40, 1},     {"mcFondTI", 426, 644, 0, 12, 20, 300},
    };
    return entries;
}

inline std::string skinDocument() {
    std::string xml = "<Skin><Version>1</Version><PlateForme ref=\"Android\">";
    for (const SkinEntry& e : remoteSkin()) {
        xml += std::string("<Skin ref=\"") + e.name + "\"><dimension largeur=\"" + std::to_string(e.width) +
               "\" hauteur=\"" + std::to_string(e.height) + "\"/><marge PadH=\"" + std::to_string(e.padH) +
               "\" PadD=\"0\" PadB=\"" + std::to_string(e.padB) + "\" PadG=\"" + std::to_string(e.padG) + "\"/>";
        // Zones count from 1 (texte1, texte2), and an entry with no zones gets no texte element.
        for (int z = 1; z <= e.zones; ++z)
            xml += "<texte" + std::to_string(z) +
                   " font=\"Arial\" color=\"0x111111\" colorON=\"0xEE0000\" size=\"12\" alignH=\"1\" alignV=\"C\"/>";
        xml += "</Skin>";
    }
    return xml + "</PlateForme></Skin>";
}

// Tests compare some of these texts word for word, such as "Liste refusée" for MsgErrListe, so
// rewording one means changing its test.
inline const char* RemoteCatalogue = R"(<Messages>
<Msg nom="fTxtConnexion" langue="fr">Connexion</Msg><Msg nom="fTxtQuitter" langue="fr">Quitter</Msg>
<Msg nom="fTxtAccueil" langue="fr">Accueil</Msg><Msg nom="fTxtSources" langue="fr">Sources</Msg>
<Msg nom="fTxtDestinations" langue="fr">Destinations</Msg><Msg nom="fTxtActivite" langue="fr">Activités</Msg>
<Msg nom="fTxtFermerCfg" langue="fr">Fermer</Msg><Msg nom="MsgErrListe" langue="fr">Liste refusée</Msg>
<Msg nom="fTxtConfigurer" langue="fr">Configurer</Msg><Msg nom="fTxtTerminer" langue="fr">Terminer</Msg>
<Msg nom="fTxtSupprimer" langue="fr">Supprimer</Msg><Msg nom="fTxtPagePlus" langue="fr">Page +</Msg>
<Msg nom="fTxtApprentissage" langue="fr">Apprendre</Msg>
<Msg nom="MsgErrInternet" langue="fr">Pas de réseau</Msg><Msg nom="MsgAucuneActivite" langue="fr">Aucune activité</Msg>
</Messages>)";

// Malformed XML raises nothing here: the document then holds what was read up to the error, and a
// typo shows later as a missing element.
inline XmlDocument parse(const std::string& xml) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string(xml.c_str());
    return doc;
}

// The application on the test platform with the skin, the catalogue and the grids in place, the
// service answering from the test, the menu bars (unless a test asks for them) and the screens
// not built yet as placeholders.
class RemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each picture has the size its skin entry declares.
        for (const SkinEntry& e : remoteSkin())
            platform.storageImpl.write(std::string("img/skins/") + e.name + ".png", FakePictures::encode(e.width, e.height));
        Globals& g = app.globals;
        g.setFluxMsgXML(parse(RemoteCatalogue));
        g.setSkinXML(parse(skinDocument()));
        g.setMatriceXML(specificDevice::getMatriceXML());
        g.setMatriceTUXML(specificDevice::getMatriceTU());
        // The member, name and room set here come back in the request URLs; keep them in step with
        // Ident.
        g.setKMembre("12");
        g.setPseudo("marie");
        g.setKSalle("1");
        // "0" makes the screens ask the service. A test that sets "1" gets its documents from
        // storage instead.
        g.setCfgLocale("0");
        g.setSiteURL("http://svc/app/");
        // The menu bars' own requests would mix with the screen's under test; their tests add them.
        if (!withMenuBars())
            for (ScreenKey bar : {ScreenKey::AvMenu, ScreenKey::DomMenu}) app.screenMakers.standIn(bar);
        app.start();
        platform.loopImpl.runPending();
    }

    // SetUp reads this, so a fixture class has to override it; a test body runs too late.
    virtual bool withMenuBars() const { return false; }

    // A terminal document; its caption colours are the skin's unless the settings say otherwise.
    void terminal(const std::string& settings) {
        // The settings stand before the defaults, so a lookup of the first element by name finds a
        // colour given by the test. Each call builds a whole new document: earlier settings must
        // be repeated.
        app.globals.setTerminalXML(parse("<Terminal>" + settings + "<TxtColorOFF>Dft</TxtColorOFF><TxtColorON>Dft</TxtColorON></Terminal>"));
    }
    // Catalogue texts in French, added to those already held.
    void addCatalogue(std::initializer_list<std::pair<const char*, const char*>> entries) {
        // Changes the held document in place. A key already present is not replaced but gets a
        // second Msg after the first.
        pugi::xml_node root = app.globals.fluxMsgXML()->document_element();
        for (auto [key, text] : entries) {
            pugi::xml_node msg = root.append_child("Msg");
            msg.append_attribute("nom").set_value(key);
            msg.append_attribute("langue").set_value("fr");
            msg.text().set(text);
        }
    }
    void rooms(const std::string& salles) { app.globals.setListeSalles(parse("<Salles>" + salles + "</Salles>")); }
    // Shows the home screen as the root does after the device lists.
    void showHome() {
        app.root->gotoEtat(RootState::AffichageAccueil);
        platform.loopImpl.runPending();
    }

    std::string state() const { return std::string(rootStateName(app.root->currentState())); }
    // Null when nothing has that path, which tests use to check that an element was removed or not
    // made.
    display::Element* at(const std::string& path) { return app.stage.find(path); }
    mcBoutonInterface* skinned(const std::string& path) { return dynamic_cast<mcBoutonInterface*>(at(path)); }
    display::Point centre(const std::string& path) {
        display::Element* e = at(path);
        EXPECT_TRUE(e) << path;
        // EXPECT does not stop the test, so a missing element gives the origin instead of a null
        // dereference.
        return e ? Gestures::centre(*e) : display::Point{};
    }
    void tap(const std::string& path) {
        EXPECT_TRUE(finger.tap(path)) << path;
        platform.loopImpl.runPending();
    }
    // Leaves the loop alone, unlike tap and releaseAt, so a test can act between the press and the
    // release.
    void press(const std::string& path) { EXPECT_TRUE(finger.press(path)) << path; }
    void releaseAt(const std::string& path) {
        EXPECT_TRUE(finger.release(path)) << path;
        platform.loopImpl.runPending();
    }
    void swipe(const std::string& path, double dx, double dy) {
        EXPECT_TRUE(finger.swipe(path, dx, dy)) << path;
        platform.loopImpl.runPending();
    }
    // Answers the first open request whose URL holds the text.
    void reply(const std::string& urlPart, const std::string& body) {
        // ASSERT leaves this helper but not the test, which carries on with its failure recorded.
        ASSERT_TRUE(platform.httpImpl.answer(urlPart, body)) << "no open request for " << urlPart;
        platform.loopImpl.runPending();
    }
    bool open(const std::string& urlPart) const { return platform.httpImpl.findOpen(urlPart) != -1; }
    std::string openUrl(const std::string& urlPart) const {
        int i = platform.httpImpl.findOpen(urlPart);
        // An empty URL makes a search for any parameter fail cleanly when no request is open.
        return i < 0 ? "" : platform.httpImpl.request(std::size_t(i)).url;
    }
    std::uint32_t captionColour(const std::string& path, int zone = 1) {
        mcBoutonInterface* b = skinned(path);
        // 0 stands for a missing button or zone and differs from both Normal and Selected.
        return b && b->zone(zone) ? b->zone(zone)->format().color : 0;
    }
    bool visibleOnScreen(const display::Element* e) const {
        // An element counts as seen when it and its whole chain of parents are visible. Check for
        // null first, as null gives true.
        for (; e; e = e->parent())
            if (!e->visible()) return false;
        return true;
    }

    // `Source` or `Destination` entries of a list: key k, label "L" + k.
    static std::string entries(const char* element, const std::vector<std::string>& keys) {
        std::string xml;
        for (const auto& k : keys)
            xml += std::string("<") + element + "><KElement>" + k + "</KElement><LElement>L" + k + "</LElement></" + element + ">";
        return xml;
    }
    // The compatible lists of a remote view: sources for a destination, destinations for a source.
    void answerSources(const std::vector<std::string>& keys, const std::string& group = "30") {
        // The group is the category the list was asked for: sources compatible with destination 30
        // come under KCtgr 30.
        reply("fgetSrcCompatible", "<L><SrcCptbl KCtgr=\"" + group + "\">" + entries("Source", keys) + "</SrcCptbl></L>");
    }
    void answerDestinations(const std::vector<std::string>& keys, const std::string& group = "20") {
        reply("fgetDestCompatible", "<L><DestCptbl KCtgr=\"" + group + "\">" + entries("Destination", keys) + "</DestCptbl></L>");
    }
    // The datagrams the engine sent (the test equipment speaks UDP).
    std::vector<std::string> sent() const {
        std::vector<std::string> texts;
        for (const auto& d : platform.udpImpl.sent) texts.push_back(d.bytes);
        return texts;
    }

    // Same values as color and colorON in skinDocument.
    static constexpr std::uint32_t Normal = 0x111111, Selected = 0xEE0000;
    static constexpr const char* Ident = "&KMembre=12&Pseudo=marie&MDP=&Langue=fr&KSalle=";

    // Members are built in this order and destroyed in reverse, so the platform outlives the
    // application that uses it, and the stage outlives the gestures.
    TestPlatform platform;
    Panel app{platform, ApplicationSettings{"http://svc/app/"}};
    Gestures finger{app.stage};
};

} // namespace pupitre::test
