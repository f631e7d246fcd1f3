#pragma once

#include "TestPlatform.h"
#include "ircodes/IRDB.h"
#include "ircodes/IRDBSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pupitre::test {

// The IR database account of these tests, in the settings file and the protected store.
inline constexpr const char* Base = "https://irdb.example/api";
inline constexpr const char* Account = "panelaccount";
inline constexpr const char* Secret = "s3cr&t=1";

inline void storeIRDBAccount(TestPlatform& platform, const std::string& base = Base) {
    platform.storageImpl.write(IRDBSettings::File, "<IRDB><URL>" + base + "</URL><Compte>" + Account + "</Compte></IRDB>");
    platform.secureImpl.secrets[IRDBSettings::passwordEntry(platform)] = Secret;
}

inline std::string signedIn(const std::string& key) { return R"({"Account":{"Email":"x","ApiKey":")" + key + R"("}})"; }

inline constexpr const char* BrandsAnswer =
    R"([{"$id":"1","Name":"ACME Vision"},{"$id":"2","Name":"acoustic & co"},{"$id":"3","Name":"Beltra"},)"
    R"({"$id":"4","Name":"Son/Image+"},{"$id":"5","Name":"Acme"}])";

// The test platform with the account set; records what the client announced.
class IRDBTest : public ::testing::Test {
protected:
    void SetUp() override { storeIRDBAccount(platform); }

    IRDB_Listener recorder() {
        return [this](const IRDB_Event& e) { events.push_back(e.type); };
    }
    void run() { platform.loopImpl.runPending(); }
    ScriptedHttp& http() { return platform.httpImpl; }
    // The client signed in with the key.
    std::unique_ptr<IRDB> signedInClient(const std::string& key = "K1") {
        auto client = std::make_unique<IRDB>(platform, recorder());
        run();
        EXPECT_TRUE(http().answer("/account/login", signedIn(key)));
        run();
        events.clear();
        return client;
    }
    std::string lastUrl() const { return platform.httpImpl.request(platform.httpImpl.count() - 1).url; }

    TestPlatform platform;
    std::vector<std::string> events;
};

} // namespace pupitre::test
