/*
 * Checks the URLs that ServiceRequests builds and how it turns answers into ServiceAnswer values.
 * The scripted platform has a fixed clock and a known identity, so a whole URL can be compared as
 * text. target() gives the address, or in local mode the file name, while send() delivers its
 * result through a callback. Scripted HTTP answers are given by index, in the order of sending; a
 * local file is answered only once the loop runs.
 */
#include "TestPlatform.h"
#include "service/ServiceRequests.h"
#include "shell/Globals.h"

#include <gtest/gtest.h>

using namespace pupitre;
using R = ServiceRequests::Request;
using B = ServiceRequests::Base;
using I = ServiceRequests::Identity;

class RequestForms : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock value becomes the var key, and the terminal document below supplies
        // KTerminal=5 and KSkin=2. No language is set: the fr in the expected URLs is what a new
        // Globals gives.
        platform.loopImpl.setNow(1700000000123);
        globals.setKMembre("12");
        globals.setPseudo("marie");
        globals.setMDP("pw");
        globals.setKSalle("3");
        globals.setSiteURL("http://svc/app/");
        globals.setCfgLocale("0");
        globals.setTerminalXML(std::make_shared<pugi::xml_document>());
        globals.TerminalXML()->load_string("<Terminal><KElement>5</KElement><KSkin>2</KSkin></Terminal>");
    }
    test::TestPlatform platform;
    Globals globals{platform, "http://svc/app/"};
    // The identity is passed as a function, so a change in the globals shows in the next target()
    // call; the table test relies on this when it switches CfgLocale. platform and globals are
    // declared first because they must exist before this member and outlive it.
    ServiceRequests requests{platform, [this] { return globals.requestIdentity(); }};
};

TEST_F(RequestForms, ShellAndOnboardingRequests) {
    // Full identity in URL order. A request's own keys follow it and var closes the query;
    // MemberOnly stops after MDP, and MemberAndSkin adds just KSkin.
    const std::string id = "&KMembre=12&Pseudo=marie&MDP=pw&Langue=fr&KSalle=3&KSkin=2&KTerminal=5";
    const std::string var = "&var=1700000000123";
    struct Case {
        R request;
        std::string online;
        std::string local = {}; // what local mode reads ("" when the service alone answers)
    } cases[] = {
        {.request = {.endpoint = "Membre.php", .command = "getInfo", .base = B::SiteDistant, .identity = I::MemberOnly},
         .online = "http://svc/app/Membre.php?Cmde=getInfo&KMembre=12&Pseudo=marie&MDP=pw" + var},
        {.request = {.endpoint = "Terminal.php", .command = "fgetAll", .keys = {{"Type", "1"}}, .base = B::SiteDistant},
         .online = "http://svc/app/Terminal.php?Cmde=fgetAll" + id + "&Type=1" + var},
        {.request = {.endpoint = "Skin.php", .command = "getXMLSkin", .base = B::SiteDistant, .identity = I::MemberAndSkin},
         .online = "http://svc/app/Skin.php?Cmde=getXMLSkin&KMembre=12&Pseudo=marie&MDP=pw&KSkin=2" + var},
        {.request = {.endpoint = "CfgLocale.php", .command = "envoyerCfg", .keys = {{"PF", "Android"}, {"GetImg", "0"}}, .base = B::SiteDistant},
         .online = "http://svc/app/CfgLocale.php?Cmde=envoyerCfg" + id + "&PF=Android&GetImg=0" + var},
        {.request = {.endpoint = "CfgLocale.php", .command = "supprFichiersCfg", .base = B::SiteDistant},
         .online = "http://svc/app/CfgLocale.php?Cmde=supprFichiersCfg" + id + var},
        {.request = {.endpoint = "Salle.php", .command = "fgetAll", .localFile = "salle.xml"},
         .online = "http://svc/app/Salle.php?Cmde=fgetAll" + id + var,
         .local = "salle.xml"},
        {.request = {.endpoint = "IRTrans.php", .command = "getSome", .keys = {{"Type", "6"}}, .localFile = "irtrans.xml"},
         .online = "http://svc/app/IRTrans.php?Cmde=getSome" + id + "&Type=6" + var,
         .local = "irtrans.xml"},
        {.request = {.endpoint = "IRTrans.php", .command = "getSome", .keys = {{"Type", "7,20,21"}}, .localFile = "globalc.xml"},
         .online = "http://svc/app/IRTrans.php?Cmde=getSome" + id + "&Type=7%2C20%2C21" + var,
         .local = "globalc.xml"},
        {.request = {.endpoint = "Membre.php", .command = "fgetMonMateriel", .localFile = "monMateriel.xml"},
         .online = "http://svc/app/Membre.php?Cmde=fgetMonMateriel" + id + var,
         .local = "monMateriel.xml"},
        {.request = {.endpoint = "Sequence.php", .command = "fExisteMasterSeqAV", .keys = {{"KThematique", "4"}}, .localFile = "ExisteMasterSeqAV_3.xml"},
         .online = "http://svc/app/Sequence.php?Cmde=fExisteMasterSeqAV" + id + "&KThematique=4" + var,
         .local = "ExisteMasterSeqAV_3.xml"},
        {.request = {.endpoint = "Message.php", .command = "getDiffuses", .base = B::SiteDistant},
         .online = "http://svc/app/Message.php?Cmde=getDiffuses" + id + var},
    };
    // Each request is tried in both modes. Those with base SiteDistant have no local file, so the
    // same URL is expected twice; the others become the bare file name. The mode goes back to 0
    // first because the previous pass left it at 1.
    for (const auto& c : cases) {
        globals.setCfgLocale("0");
        EXPECT_EQ(requests.target(c.request), c.online);
        globals.setCfgLocale("1");
        EXPECT_EQ(requests.target(c.request), c.local.empty() ? c.online : c.local) << c.online;
    }
}

TEST_F(RequestForms, OwnKeyValuesAreEncodedSoTheyCannotAddKeys) {
    R request{.endpoint = "Action.php", .command = "setHTTPCommande", .keys = {{"HTTPCommande", "http://x/?a=1&MDP=stolen"}}};
    std::string url = requests.target(request);
    // The & inside the value becomes %26 and = becomes %3D. Sent raw, the value would end at a=1
    // and the rest would read as a second MDP key.
    EXPECT_NE(url.find("&HTTPCommande=http%3A%2F%2Fx%2F%3Fa%3D1%26MDP%3Dstolen&var="), std::string::npos) << url;
    EXPECT_EQ(url.find("&MDP=stolen"), std::string::npos);
}

TEST_F(RequestForms, CacheBusterFollowsTheMillisecond) {
    R request{.endpoint = "Salle.php", .command = "fgetAll"};
    std::string a = requests.target(request), b = requests.target(request);
    EXPECT_EQ(a, b);
    // var goes from 1700000000123 to 1700000000124; until here the clock stood still, hence the
    // two equal URLs.
    platform.loopImpl.advance(1);
    EXPECT_NE(requests.target(request), a);
}

TEST_F(RequestForms, AnswersThatAreNotWellFormedFail) {
    std::vector<ServiceAnswer> got;
    R request{.endpoint = "Salle.php", .command = "fgetAll"};
    requests.send(request, [&](const ServiceAnswer& a) { got.push_back(a); });
    requests.send(request, [&](const ServiceAnswer& a) { got.push_back(a); });
    requests.send(request, [&](const ServiceAnswer& a) { got.push_back(a); });
    // The callback has run by the time answer() returns, with no loop turn needed. Both elements
    // stay unclosed here, so the parse fails.
    platform.httpImpl.answer(0, "<Salles><Salle>");
    platform.httpImpl.answer(1, "<Salles><Msg>MsgErrIdentification</Msg></Salles>");
    platform.httpImpl.fail(2, "timeout");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[0].ok);
    // A refusal is a well-formed answer: ok is true and Msg carries the reason, so a caller has to
    // test hasMsg() as well as ok.
    EXPECT_TRUE(got[1].ok && got[1].hasMsg());
    EXPECT_EQ(got[1].msgKey(), "MsgErrIdentification");
    EXPECT_FALSE(got[2].ok);
    EXPECT_EQ(platform.httpImpl.request(0).idleTimeoutMs, 30000);
}

TEST_F(RequestForms, LocalModeReadsTheFileWithNoQuery) {
    globals.setCfgLocale("1");
    platform.storageImpl.write("salle.xml", "<Salles><Salle><KElement>1</KElement></Salle></Salles>");
    ServiceAnswer got;
    requests.send({.endpoint = "Salle.php", .command = "fgetAll", .localFile = "salle.xml"}, [&](const ServiceAnswer& a) { got = a; });
    EXPECT_FALSE(got.ok) << "answered on a later loop turn";
    platform.loopImpl.runPending();
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(platform.httpImpl.count(), 0u);
    ServiceAnswer missing;
    // Starts as true so that the false expected below can come only from the callback.
    missing.ok = true;
    requests.send({.endpoint = "X.php", .command = "y", .localFile = "absent.xml"}, [&](const ServiceAnswer& a) { missing = a; });
    platform.loopImpl.runPending();
    EXPECT_FALSE(missing.ok);
}
