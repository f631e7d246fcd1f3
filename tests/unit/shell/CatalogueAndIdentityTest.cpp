#include "TestPlatform.h"
#include "shell/Globals.h"
#include "shell/specificDevice.h"

#include <gtest/gtest.h>

using namespace pupitre;

class CatalogueAndIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        globals.fluxMsgXML = std::make_shared<pugi::xml_document>();
        globals.fluxMsgXML->load_string(R"(<Messages>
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
    globals.curLangue = "en";
    EXPECT_EQ(globals.getMsg("fTxtAccueil"), "Home");
    EXPECT_EQ(globals.getMsg("MsgSeulFr"), "");
    EXPECT_EQ(globals.getMsg("ftxtaccueil"), "");
    globals.curLangue = "fr";
    EXPECT_EQ(specificDevice::getMsg(globals, "MsgConseil"), "Conseil");
    globals.fluxMsgXML.reset();
    EXPECT_EQ(globals.getMsg("fTxtAccueil"), "");
}

TEST_F(CatalogueAndIdentity, IdentityStringKeepsItsKeyOrderWithEmptyValues) {
    EXPECT_EQ(globals.getURLMembreIdent(), "&KMembre=&Pseudo=&MDP=&Langue=fr&KSalle=&KSkin=&KTerminal=1");
    globals.KMembre = "12";
    globals.Pseudo = "marie";
    globals.MDP = "pw";
    globals.KSalle = "3";
    globals.TerminalXML = std::make_shared<pugi::xml_document>();
    globals.TerminalXML->load_string("<Terminal><KElement>5</KElement><KSkin>2</KSkin></Terminal>");
    EXPECT_EQ(globals.getURLMembreIdent(), "&KMembre=12&Pseudo=marie&MDP=pw&Langue=fr&KSalle=3&KSkin=2&KTerminal=5");
}

TEST_F(CatalogueAndIdentity, HostileValuesCannotAddOrChangeKeys) {
    globals.Pseudo = "a&KMembre=99";
    globals.MDP = "p=w&x y%";
    EXPECT_EQ(globals.getURLMembreIdent(),
              "&KMembre=&Pseudo=a%26KMembre%3D99&MDP=p%3Dw%26x%20y%25&Langue=fr&KSalle=&KSkin=&KTerminal=1");
}

TEST_F(CatalogueAndIdentity, MessagePollDelayCoversItsRange) {
    platform.loopImpl.setRandom(0);
    EXPECT_EQ(globals.getMsgDelai(), 3600);
    platform.loopImpl.setRandom(0.5);
    EXPECT_EQ(globals.getMsgDelai(), 19800);
    platform.loopImpl.setRandom(0.9999999);
    EXPECT_EQ(globals.getMsgDelai(), 35999);
}
