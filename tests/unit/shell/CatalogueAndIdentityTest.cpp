/*
 * Checks what Globals hands out from its documents and setters: texts looked up by key and
 * language, the identity string with its fixed key order, and a random poll delay. SetUp loads a
 * small catalogue in which some texts exist in French alone. Each test then changes state through
 * the setters and reads the result back, so the order of setter and expectation matters.
 */
#include "TestPlatform.h"
#include "shell/Globals.h"
#include "shell/specificDevice.h"

#include <gtest/gtest.h>

using namespace pupitre;

class CatalogueAndIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        globals.setFluxMsgXML(std::make_shared<pugi::xml_document>());
        globals.fluxMsgXML()->load_string(R"(<Messages>
            <Msg nom="fTxtAccueil" langue="fr">Accueil</Msg>
            <Msg nom="fTxtAccueil" langue="en">Home</Msg>
            <Msg nom="MsgSeulFr" langue="fr">Seulement en français</Msg>
            <Msg nom="MsgConseilAndroid" langue="fr">Conseil</Msg>
        </Messages>)");
    }
    test::TestPlatform platform;
    Globals globals{platform, "http://service/app/"};
};

TEST_F(CatalogueAndIdentity, MessagesAreChosenByKeyAndLanguage) {
    EXPECT_EQ(globals.getMsg("fTxtAccueil"), "Accueil");
    globals.setCurLangue("en");
    EXPECT_EQ(globals.getMsg("fTxtAccueil"), "Home");
    EXPECT_EQ(globals.getMsg("MsgSeulFr"), "");
    EXPECT_EQ(globals.getMsg("ftxtaccueil"), "");
    globals.setCurLangue("fr");
    // The catalogue has no MsgConseil, just MsgConseilAndroid, so this passes only if the device
    // lookup extends the key it is given.
    EXPECT_EQ(specificDevice::getMsg(globals, "MsgConseil"), "Conseil");
    globals.setFluxMsgXML({});
    EXPECT_EQ(globals.getMsg("fTxtAccueil"), "");
}

TEST_F(CatalogueAndIdentity, IdentityStringKeepsItsKeyOrderWithEmptyValues) {
    // With no terminal document, KTerminal falls back to 1 while KSkin stays empty; Langue is fr
    // from the start.
    EXPECT_EQ(globals.getURLMembreIdent(), "&KMembre=&Pseudo=&MDP=&Langue=fr&KSalle=&KSkin=&KTerminal=1");
    globals.setKMembre("12");
    globals.setPseudo("marie");
    globals.setMDP("pw");
    globals.setKSalle("3");
    globals.setTerminalXML(std::make_shared<pugi::xml_document>());
    globals.TerminalXML()->load_string("<Terminal><KElement>5</KElement><KSkin>2</KSkin></Terminal>");
    EXPECT_EQ(globals.getURLMembreIdent(), "&KMembre=12&Pseudo=marie&MDP=pw&Langue=fr&KSalle=3&KSkin=2&KTerminal=5");
}

TEST_F(CatalogueAndIdentity, HostileValuesCannotAddOrChangeKeys) {
    globals.setPseudo("a&KMembre=99");
    globals.setMDP("p=w&x y%");
    EXPECT_EQ(globals.getURLMembreIdent(),
              "&KMembre=&Pseudo=a%26KMembre%3D99&MDP=p%3Dw%26x%20y%25&Langue=fr&KSalle=&KSkin=&KTerminal=1");
}

TEST_F(CatalogueAndIdentity, MessagePollDelayCoversItsRange) {
    platform.loopImpl.setRandom(0);
    // The three results fit 3600 plus the whole part of random times 32400: 0.5 gives 3600 + 16200
    // = 19800, and 0.9999999 gives 3600 + 32399 = 35999.
    EXPECT_EQ(globals.getMsgDelai(), 3600);
    platform.loopImpl.setRandom(0.5);
    EXPECT_EQ(globals.getMsgDelai(), 19800);
    platform.loopImpl.setRandom(0.9999999);
    EXPECT_EQ(globals.getMsgDelai(), 35999);
}
