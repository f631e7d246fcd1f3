#include "IRDBFixture.h"
#include "ircodes/IRDBPath.h"

#include <nlohmann/json.hpp>

namespace pupitre::test {

using Codes = std::array<std::string, 4>;

TEST(IRDBPath, SpellsOutTheDatabasesCharactersThenPercentEncodes) {
    struct Case {
        const char* name;
        const char* escaped;
    };
    for (Case c : {Case{"Sony", "Sony"}, Case{"Black & White", "Black%20xampx%20White"},
                   Case{"Cable/Sat", "CablexfslxSat"}, Case{"A:B", "AxcolxB"}, Case{"VOLUME +", "VOLUME%20xaddx"},
                   Case{"Why?", "Whyxquex"}, Case{"100%", "100xmodx"}, Case{"<b>", "xltxbxgtx"},
                   Case{"\xC3\x89lectro #1", "%C3%89lectro%20%231"}, Case{"a.b-c_d~e", "a.b-c_d~e"},
                   Case{"x=1;y", "x%3D1%3By"}})
        EXPECT_EQ(IRDBPath::escapeValue(c.name), c.escaped) << c.name;
    // The database's side reads the spelled-out characters back.
    EXPECT_EQ(IRDBPath::unescapeValue("Son xfslx Image xaddx xampx xcolxxquexxmodxxltxxgtx"), "Son / Image + & :?%<>");
}

TEST(IRDBPath, AValueCannotAddASegmentOrFillTheOtherPlaceholder) {
    EXPECT_EQ(IRDBPath::fill("/brands/{1}/types/{2}/models", "{2}/../x", "TV"),
              "/brands/%7B2%7Dxfslx..xfslxx/types/TV/models");
    EXPECT_EQ(IRDBPath::fill("/codesets/{1}/functions/{2}/codes", "123", "POWER ON"),
              "/codesets/123/functions/POWER%20ON/codes");
}

TEST(IRDBAnswers, MissingFieldsReadAsEmptyAndCodesAlwaysHaveFourEntries) {
    auto json = [](const char* text) { return nlohmann::json::parse(text); };
    EXPECT_EQ(IRDB::readCodes(json(R"({"Code1":"1,38000,1,1,20","HexCode1":"0000 006D"})")),
              (Codes{"1,38000,1,1,20", "0000 006D", "", ""}));
    EXPECT_EQ(IRDB::readCodes(json(R"([])")), (Codes{"", "", "", ""}));
    auto models = IRDB::readList(json(R"([{"ID":4711,"Name":"X-100"},{"Name":"no id"},"junk",{"ID":"9"}])"), "ID",
                                 "Name");
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0].ID, "4711") << "numeric ids are read as text";
    EXPECT_EQ(models[1].ID, "");
    EXPECT_EQ(models[1].label, "no id");
    EXPECT_EQ(models[2].label, "");
    EXPECT_TRUE(IRDB::readList(json(R"({"Name":"not a list"})"), "$id", "Name").empty());
    EXPECT_EQ(IRDB::readApiKey(json(R"({"Account":{"ApiKey":"abc"}})")), "abc");
    EXPECT_EQ(IRDB::readApiKey(json(R"({"ApiKey":"abc"})")), "") << "the key is read inside Account only";
    EXPECT_EQ(IRDB::readApiKey(json(R"({"Account":"abc"})")), "");
}

TEST_F(IRDBTest, SignsInWithTheAccountOfTheSettingsAndThePasswordOfTheStore) {
    IRDB client(platform, recorder());
    run();
    ASSERT_EQ(http().count(), 1u);
    const HttpRequest& login = http().request(0);
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.url, "https://irdb.example/api/account/login");
    EXPECT_EQ(login.header("Content-type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(login.body), (nlohmann::json{{"Email", Account}, {"Password", Secret}}));
    EXPECT_GT(login.idleTimeoutMs, 0);
    http().answer(0, signedIn("KEY/1+"));
    run();
    EXPECT_EQ(client.API_Key(), "KEY/1+");
    EXPECT_EQ(events, (std::vector<std::string>{"API_KEY_RETURNED"}));
    client.getBRANDS();
    EXPECT_EQ(lastUrl(), "https://irdb.example/api/brands?apikey=KEY%2F1%2B&output=direct");
}

TEST_F(IRDBTest, RequestsFillTheirPathsWithEscapedNames) {
    auto client = signedInClient();
    client->getDEVICE_TYPES("Son/Image+");
    EXPECT_EQ(lastUrl(), "https://irdb.example/api/brands/SonxfslxImagexaddx/types?apikey=K1&output=direct");
    client->getMODELS("Black & White", "Cable/Sat");
    EXPECT_EQ(lastUrl(),
              "https://irdb.example/api/brands/Black%20xampx%20White/types/CablexfslxSat/models?apikey=K1&output=direct");
    client->getFUNCTIONS("4711");
    EXPECT_EQ(lastUrl(), "https://irdb.example/api/codesets/4711/functions?apikey=K1&output=direct");
    client->getCODES("4711", "VOLUME +");
    EXPECT_EQ(lastUrl(), "https://irdb.example/api/codesets/4711/functions/VOLUME%20xaddx/codes?apikey=K1&output=direct");
}

TEST_F(IRDBTest, EachAnswerIsReadAndAnnouncedByItsRequest) {
    auto client = signedInClient();
    client->getBRANDS();
    http().answer("/brands?", BrandsAnswer);
    client->getDEVICE_TYPES("Acme");
    http().answer("/types?", R"([{"$id":"1","Type":"TV"},{"$id":"2","Type":"Cable/Sat"}])");
    client->getMODELS("Acme", "TV");
    http().answer("/models?", R"([{"ID":"31","Name":"AX-1"}])");
    client->getFUNCTIONS("31");
    http().answer("/functions?", R"([{"$id":"1","Function":"POWER"}])");
    client->getCODES("31", "POWER");
    http().answer("/codes?", R"({"Code1":"sendir,1:1,1,38000","HexCode1":"0000","Code2":"c2","HexCode2":"h2"})");
    EXPECT_EQ(events, (std::vector<std::string>{"BRANDS_RETURNED", "DEVICE_TYPES_RETURNED", "MODELS_RETURNED",
                                                "FUNCTIONS_RETURNED", "CODES_RETURNED"}));
    EXPECT_EQ(client->DeviceTypes()[1].label, "Cable/Sat");
    EXPECT_EQ(client->Models()[0].ID, "31");
    EXPECT_EQ(client->Functions()[0].label, "POWER");
    EXPECT_EQ(client->listOfCodes(), (Codes{"sendir,1:1,1,38000", "0000", "c2", "h2"}));
}

TEST_F(IRDBTest, BrandSearchIgnoresCaseKeepsTheOrderAndAnEmptyPrefixGivesAll) {
    auto client = signedInClient();
    EXPECT_TRUE(client->searchBrandsBeginningWith("").empty()) << "no brands before their answer";
    client->getBRANDS();
    http().answer("/brands?", BrandsAnswer);
    auto names = [&](const std::string& prefix) {
        std::vector<std::string> found;
        for (const IRDBItem& b : client->searchBrandsBeginningWith(prefix)) found.push_back(b.label);
        return found;
    };
    EXPECT_EQ(names("ac"), (std::vector<std::string>{"ACME Vision", "acoustic & co", "Acme"}));
    EXPECT_EQ(names("ACME "), (std::vector<std::string>{"ACME Vision"}));
    EXPECT_EQ(names("son/"), (std::vector<std::string>{"Son/Image+"}));
    EXPECT_EQ(names("").size(), 5u);
    EXPECT_TRUE(names("z").empty());
    EXPECT_EQ(client->searchBrandsBeginningWith("b")[0].ID, "3");
}

TEST_F(IRDBTest, AnAnswerOfAReplacedRequestIsDropped) {
    auto client = signedInClient();
    client->getCODES("31", "POWER ON");
    client->getCODES("31", "POWER OFF");
    // The first function's code arrives last but is no longer wanted; the second's is read.
    http().answer(2, R"({"Code1":"off"})");
    http().answer(1, R"({"Code1":"on"})");
    EXPECT_EQ(client->listOfCodes()[0], "off");
    EXPECT_EQ(events, (std::vector<std::string>{"CODES_RETURNED"}));
    // A replaced request that fails says nothing either.
    client->getFUNCTIONS("1");
    client->getFUNCTIONS("2");
    http().fail(3);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(IRDBTest, AFailedRequestAnnouncesAnErrorAndAnAnswerThatIsNotJsonNothing) {
    auto client = signedInClient();
    client->getBRANDS();
    http().fail(1);
    EXPECT_EQ(events, (std::vector<std::string>{"ERROR_RETURNED"}));
    client->getBRANDS();
    http().answer(2, "<html>busy</html>");
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(client->hasBrands());
}

TEST_F(IRDBTest, ARefusedKeySignsInOnceMoreAndSendsTheRequestAgain) {
    auto client = signedInClient("OLD");
    client->getMODELS("Acme", "TV");
    http().answer(1, R"({"Message":"Authorization has been denied"})", 401);
    run();
    ASSERT_EQ(http().count(), 3u);
    EXPECT_EQ(http().request(2).url, "https://irdb.example/api/account/login");
    http().answer(2, signedIn("NEW"));
    run();
    ASSERT_EQ(http().count(), 4u);
    EXPECT_EQ(http().request(3).url, "https://irdb.example/api/brands/Acme/types/TV/models?apikey=NEW&output=direct");
    http().answer(3, R"([{"ID":"7","Name":"AX"}])");
    EXPECT_EQ(events, (std::vector<std::string>{"MODELS_RETURNED"})) << "the new key is not announced";
    // A second refusal of the resent request is a failure, not a loop of sign-ins.
    client->getFUNCTIONS("7");
    http().answer(4, "{}", 401);
    run();
    http().answer(5, signedIn("NEWER"));
    run();
    http().answer(6, "{}", 401);
    run();
    EXPECT_EQ(http().count(), 7u);
    EXPECT_EQ(events.back(), "ERROR_RETURNED");
}

TEST_F(IRDBTest, AFailedSignInLeavesNoKeyAndCanBeTriedAgain) {
    IRDB client(platform, recorder());
    run();
    http().answer(0, R"({"Message":"bad password"})", 401);
    run();
    EXPECT_TRUE(client.signInFailed());
    EXPECT_EQ(client.API_Key(), "");
    EXPECT_EQ(events, (std::vector<std::string>{"ERROR_RETURNED"}));
    client.signIn();
    run();
    http().answer(1, signedIn("K2"));
    run();
    EXPECT_FALSE(client.signInFailed());
    EXPECT_EQ(client.API_Key(), "K2");
    EXPECT_EQ(events.back(), "API_KEY_RETURNED");
}

TEST_F(IRDBTest, WithoutSettingsOrPasswordNothingIsSentAndTheSignInFails) {
    platform.secureImpl.secrets.clear();
    IRDB client(platform, recorder());
    run();
    EXPECT_EQ(http().count(), 0u);
    EXPECT_TRUE(client.signInFailed());
    EXPECT_EQ(events, (std::vector<std::string>{"ERROR_RETURNED"}));
}

TEST_F(IRDBTest, ARequestAskedDuringTheSignInWaitsForTheKey) {
    IRDB client(platform, recorder());
    client.getBRANDS();
    run();
    ASSERT_EQ(http().count(), 1u) << "only the sign-in is sent";
    http().answer(0, signedIn("K3"));
    run();
    ASSERT_EQ(http().count(), 2u);
    EXPECT_EQ(http().request(1).url, "https://irdb.example/api/brands?apikey=K3&output=direct");
}

TEST(IRDBSettingsUrl, HttpsOrThisMachineOnly) {
    for (const char* good : {"https://irdb.example/api", "http://127.0.0.1:4321/api", "http://localhost/api"})
        EXPECT_EQ(IRDBSettings::urlFault(good), "") << good;
    for (const char* bad : {"http://irdb.example/api", "ftp://x/api", "https://user@irdb.example/api",
                            "https://irdb.example/api?x=1", "irdb.example/api", ""})
        EXPECT_NE(IRDBSettings::urlFault(bad), "") << bad;
}

TEST_F(IRDBTest, StoredSettingsAreReadBackAndThePasswordGoesToTheStoreOnly) {
    bool ok = false;
    IRDBSettings::store(platform, {"https://db.example/api", "someone"}, "pw", [&](bool kept, std::string) { ok = kept; });
    run();
    EXPECT_TRUE(ok);
    IRDBSettings read = IRDBSettings::read(platform);
    EXPECT_EQ(read.baseUrl, "https://db.example/api");
    EXPECT_EQ(read.user, "someone");
    EXPECT_EQ(platform.secureImpl.secrets[IRDBSettings::passwordEntry(platform)], "pw");
    EXPECT_EQ(platform.storageImpl.read(IRDBSettings::File)->find("pw<"), std::string::npos);
    std::string error;
    IRDBSettings::store(platform, {"http://db.example/api", "someone"}, "pw", [&](bool, std::string e) { error = e; });
    EXPECT_NE(error, "");
}

} // namespace pupitre::test
