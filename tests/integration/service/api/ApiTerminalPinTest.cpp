// The terminal's editing PIN through the configurator: set, changed and cleared on its own
// route, stored only as a hash that the API never shows, and kept by the record's other changes.
#include "service/api/ApiHarness.h"

namespace pupitre::test {
namespace {

using Tab = ApiHarness::Tab;

// Checks the PIN from two sides: what the API answers, and what the member's stored file holds,
// read directly because the API does not give the hash. The PIN has its own route but shares the
// terminal's revision, so each change needs the etag of the record as it stands, and revision
// fetches it just before use. The tests set, clear and refuse PINs, then change the record itself
// to see that the hash stays.
class ApiTerminalPin : public ApiTest {
protected:
    // The first terminal's PINVerrou as the store keeps it.
    std::string hashOfTerminalOne() {
        std::optional<std::string> bytes = api->file("1001/terminaux.xml");
        pugi::xml_document doc;
        // Failures come back as marker texts, not as an empty string, because an empty result has
        // a meaning here: pugixml gives one when the element is empty or absent, which is how a
        // cleared PIN reads.
        if (!bytes || !doc.load_string(bytes->c_str())) return "<unreadable>";
        for (pugi::xml_node t : doc.document_element().children("Terminal"))
            if (std::string(t.child_value("KElement")) == "1") return t.child_value("PINVerrou");
        return "<no terminal>";
    }
    std::string revision(const Tab& tab) { return api->get(tab, "/api/terminals/1").etag(); }
};

TEST_P(ApiTerminalPin, APinIsStoredAsAHashTheApiNeverShows) {
    Tab tab = api->signedIn();
    ApiHarness::Reply set = api->put(tab, "/api/terminals/1/pin", Json{{"pin", "73916482"}}, revision(tab));
    ASSERT_EQ(set.status, 200) << set.body;
    // The default makes a missing field fail the comparison instead of throwing. The flag is text,
    // "1" or "0", not a boolean.
    EXPECT_EQ(set.json().value("pinSet", ""), "1");
    EXPECT_FALSE(set.json().contains("PINVerrou"));
    std::string hash = hashOfTerminalOne();
    // rfind from position 0 can only match at the start, so this checks the prefix that an encoded
    // Argon2id hash carries.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(api->file("1001/terminaux.xml")->find("73916482"), std::string::npos);

    for (const std::string& target : {std::string("/api/terminals/1"), std::string("/api/terminals"), std::string("/api/home")}) {
        ApiHarness::Reply read = api->get(tab, target);
        EXPECT_EQ(read.body.find("argon2id"), std::string::npos) << target;
        EXPECT_EQ(read.body.find("PINVerrou"), std::string::npos) << target;
    }
    EXPECT_EQ(api->logText().find("73916482"), std::string::npos);

    // Cleared with an empty PIN.
    ApiHarness::Reply cleared = api->put(tab, "/api/terminals/1/pin", Json{{"pin", ""}}, revision(tab));
    ASSERT_EQ(cleared.status, 200) << cleared.body;
    EXPECT_EQ(cleared.json().value("pinSet", ""), "0");
    EXPECT_EQ(hashOfTerminalOne(), "");
}

TEST_P(ApiTerminalPin, WhatIsNoPinIsRefusedAndAStaleRevisionConflicts) {
    Tab tab = api->signedIn();
    // Three digits, nine digits, a letter, a number in place of text, and null. The number 2468 is
    // refused for its type alone, as the text "2468" is accepted below. An empty text is not in
    // the list because it clears the PIN.
    for (const Json& pin : {Json("123"), Json("123456789"), Json("12a4"), Json(2468), Json(nullptr)}) {
        ApiHarness::Reply refused = api->put(tab, "/api/terminals/1/pin", Json{{"pin", pin}}, revision(tab));
        EXPECT_EQ(refused.status, 400) << pin;
        EXPECT_EQ(refused.errorKey(), "MsgApiCodeVerrou") << pin;
        EXPECT_EQ(refused.errorField(), "pin") << pin;
    }
    std::string before = revision(tab);
    // An ordinary change of the record uses up the revision held in before, so the PIN sent with
    // that same revision must conflict.
    ASSERT_EQ(api->put(tab, "/api/terminals/1", Json{{"LElement", "Salon"}, {"KSkin", "1"}, {"Type", "1"}}, before).status, 200);
    EXPECT_EQ(api->put(tab, "/api/terminals/1/pin", Json{{"pin", "2468"}}, before).status, 409);
    EXPECT_EQ(api->put(tab, "/api/terminals/9/pin", Json{{"pin", "2468"}}, "*").status, 404);
}

TEST_P(ApiTerminalPin, TheRecordsOwnChangesKeepThePinAndCannotSetIt) {
    Tab tab = api->signedIn();
    ASSERT_EQ(api->put(tab, "/api/terminals/1/pin", Json{{"pin", "2468"}}, revision(tab)).status, 200);
    std::string hash = hashOfTerminalOne();
    // Sends back the record as the API gave it with three fields altered. The name may change,
    // while the two PIN fields are ignored without an error, hence the 200.
    Json record = api->get(tab, "/api/terminals/1").json();
    record["LElement"] = "Tablette du séjour";
    record["PINVerrou"] = "1234";
    record["pinSet"] = "0";
    ApiHarness::Reply changed = api->put(tab, "/api/terminals/1", record, revision(tab));
    ASSERT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(changed.json().value("pinSet", ""), "1");
    // The same text as before means that the stored hash was left alone, neither cleared nor made
    // again.
    EXPECT_EQ(hashOfTerminalOne(), hash);

    // A new terminal gets no PIN from its record.
    ApiHarness::Reply made =
        api->post(tab, "/api/terminals", Json{{"LElement", "Entrée"}, {"KSkin", "1"}, {"Type", "1"}, {"PINVerrou", "1234"}});
    ASSERT_EQ(made.status, 201) << made.body;
    // As with a change, the PIN field is ignored and not refused: the terminal is created, without
    // a PIN.
    EXPECT_EQ(made.json().value("pinSet", ""), "0");
}

PUPITRE_FOR_EACH_STORE(ApiTerminalPin);

} // namespace
} // namespace pupitre::test
