#pragma once

#include "../remote/RemoteFixture.h"

#include <initializer_list>

namespace pupitre::test {

// The remote fixture with the menu bars and the home-automation screens built, their skin
// entries and catalogue texts in place, and placeholders for the single remote and the status
// bar (their own requests and timers stay out of the way).
class MenuTest : public RemoteTest {
protected:
    bool withMenuBars() const override { return true; }

    void SetUp() override {
        RemoteTest::SetUp();
        // The status bar's polls and idle return home stay out of these tests too.
        for (ScreenKey screen : {ScreenKey::SingleRemote, ScreenKey::MessageTimer}) app.screenMakers.standIn(screen);
        std::string extra;
        for (const SkinEntry& e : menuSkin()) {
            platform.storageImpl.write(std::string("img/skins/") + e.name + ".png", FakePictures::encode(e.width, e.height));
            extra += entry(e);
        }
        std::string skin = skinDocument();
        skin.insert(skin.find("</PlateForme>"), extra);
        // Top-level entries: the places that missing dimmer buttons keep.
        skin.insert(skin.find("<PlateForme"), "<Skin ref=\"mcBtnFutronixPlus\"><dimension largeur=\"90\" hauteur=\"50\"/></Skin>"
                                              "<Skin ref=\"mcBtnFutronixOn\"><dimension largeur=\"70\" hauteur=\"50\"/></Skin>");
        app.globals.setSkinXML(parse(skin));
        std::string catalogue = RemoteCatalogue;
        std::string texts;
        for (const char* key : {"fTxtTitreAV", "fTxtTitreActiviteAV", "fTxtTelcoIndiv", "fTxtSequence1", "fTxtSequence2",
                                "fTxtSequence3", "fTxtTitreDomotique", "fTxtTitreScene", "fTxtSequenceDom_1",
                                "fTxtSequenceDom_2", "fTxtSequenceDom_3", "fTxtSequenceX10_1", "fTxtSequenceX10_2",
                                "fTxtSequenceX10_3", "fTxtMonter", "fTxtEntreOuvrir", "fTxtDescendre", "fTxtOuvrir",
                                "fTxtFermer", "fTxtPlus", "fTxtMoins", "MsgErrGroupes"})
            texts += std::string("<Msg nom=\"") + key + "\" langue=\"fr\">" + key + "</Msg>";
        catalogue.insert(catalogue.find("</Messages>"), texts);
        app.globals.setFluxMsgXML(parse(catalogue));
    }

    static const std::vector<SkinEntry>& menuSkin() {
        static const std::vector<SkinEntry> entries = {
            {"mcBtnAudioVideo", 180, 34, 1}, {"mcBtnMacroAV1", 80, 30, 1},  {"mcBtnMacroAV2", 84, 30, 1},
            {"mcBtnMacroAV3", 88, 30, 1},    {"mcBtnDomotique", 170, 36, 1}, {"mcBtnMacroDom1", 70, 30, 1},
            {"mcBtnMacroDom2", 72, 30, 1},   {"mcBtnMacroDom3", 74, 30, 1},  {"mcFondDomotique", 1280, 644, 0, 8, 80},
            {"mcTitreGM", 294, 60, 1},       {"mcBtnGMPlus", 60, 60},        {"mcBtnGMMoins", 60, 60},
            {"mcBtnGMAllumer-1", 136, 56, 1}, {"mcBtnGMTamiser-1", 136, 56, 1}, {"mcBtnGMEteindre-1", 136, 56, 1},
            {"mcBtnGMAllumer-2", 130, 56, 1}, {"mcBtnGMTamiser-2", 130, 56, 1}, {"mcBtnGMEteindre-2", 130, 56, 1},
            {"mcBtnGMAllumer-3", 120, 56, 1}, {"mcBtnGMTamiser-3", 120, 56, 1}, {"mcBtnGMEteindre-3", 120, 56, 1},
            {"mcBtnGMAllumer-9", 100, 56, 1}, {"mcBtnGMTamiser-9", 100, 56, 1}, {"mcBtnGMEteindre-9", 100, 56, 1},
            {"mcFondFutronix", 1280, 644, 0, 12, 80}, {"mcBtnSceneFutronix", 300, 80, 3},
            {"mcBtnFutronixPlus", 140, 64, 1}, {"mcBtnFutronixMoins", 140, 64, 1}, {"mcBtnFutronixOn", 140, 64, 1},
            {"mcBtnFutronixOff", 140, 64, 1},
        };
        return entries;
    }

    static std::string entry(const SkinEntry& e) {
        std::string xml = std::string("<Skin ref=\"") + e.name + "\"><dimension largeur=\"" + std::to_string(e.width) +
                          "\" hauteur=\"" + std::to_string(e.height) + "\"/><marge PadH=\"" + std::to_string(e.padH) +
                          "\" PadD=\"0\" PadB=\"0\" PadG=\"" + std::to_string(e.padG) + "\"/>";
        for (int z = 1; z <= e.zones; ++z)
            xml += "<texte" + std::to_string(z) +
                   " font=\"Arial\" color=\"0x111111\" colorON=\"0xEE0000\" size=\"12\" alignH=\"1\" alignV=\"C\"/>";
        return xml + "</Skin>";
    }

    // Local mode: the screens read their documents from the private storage.
    void localFile(const std::string& name, const std::string& xml) { platform.storageImpl.write(name, xml); }
    void localMode() {
        app.globals.setCfgLocale("1");
        app.globals.setSiteURL(app.globals.siteLocal());
    }
    void roomsOf(std::initializer_list<const char*> keys) {
        std::string xml;
        for (const char* k : keys)
            xml += std::string("<Salle><KElement>") + k + "</KElement><LElement>Pièce " + k + "</LElement></Salle>";
        rooms(xml);
    }

    // An EventGhost command: a datagram of its code, then its pause.
    static std::string command(const std::string& code, int pauseMs = 0) {
        return "<Seq><PltPr>28</PltPr><URL>10.0.0.9:9000</URL><Cd_IR>" + code + "</Cd_IR><Ps>" +
               std::to_string(pauseMs) + "</Ps></Seq>";
    }
    // The codes the engine has sent so far, in order.
    std::vector<std::string> sent() const {
        std::vector<std::string> codes;
        for (const auto& d : platform.udpImpl.sent) codes.push_back(d.bytes);
        return codes;
    }
    // Lets the engine walk: the virtual clock moves on in steps until nothing is left to do.
    void runEngine(int ms = 20000) {
        for (int t = 0; t < ms; t += 100) platform.loopImpl.advance(100);
    }
};

} // namespace pupitre::test
