// A home described only through the web configurator's API: the demo member's home is read
// through the API, emptied by an archive import, described again record by record through the
// API, then the real panel signs in, reads it from the service and drives the simulated home.
#include "DemoHomeSession.h"
#include "service/api/ApiClient.h"

#include "api/HomeArchive.h"
#include "shell/Application.h"
#include "shell/mcRacine.h"

#include <set>

using namespace pupitre;
using namespace pupitre::test;
using Json = ApiClient::Json;

namespace {

// Display path shared by the remote elements below; the column and the action key are appended to
// it.
const std::string View = "mcRacine/clipTelecommandes/";

// Room parts made one record at a time, each under its room's path. "lighting" is absent because
// it is a single document, put on its own near the end.
const char* const RoomKinds[] = {"themes",    "sources",     "srcCompatibles", "destCompatibles", "activities",   "finePages",
                                 "masterSeqAV", "masterSeqDom", "moduleGroups",  "commandGroups",   "scenes"};

// A record still to be posted, with the path it goes to.
struct Pending {
    std::string target;
    Json record;
};

// Sends every record; one refused for a reference not made yet waits for the next round.
std::vector<std::string> createAll(ApiClient& api, std::vector<Pending> pending) {
    std::vector<std::string> failures;
    // Records may come in any order. If A needs B and B needs C, the first round makes C, the
    // second B and the third A. Every further round is smaller than the last, so the loop ends.
    while (!pending.empty()) {
        std::vector<Pending> later;
        for (Pending& item : pending) {
            ApiClient::Reply reply = api.post(item.target, item.record);
            if (reply.status == 201) continue;
            // Only a 404 is worth another try; any other refusal is final and is kept with the
            // service's reply.
            if (reply.status == 404) later.push_back(std::move(item));
            else failures.push_back(item.target + " " + item.record.dump() + ": " + reply.body);
        }
        // A whole round answered by 404 made nothing, so the next would end the same way: the rest
        // is reported and the loop left. The records are read from `later`, since they were moved
        // out of `pending`.
        if (later.size() == pending.size()) {
            for (const Pending& item : later) failures.push_back(item.target + " " + item.record.dump() + ": never accepted");
            break;
        }
        pending = std::move(later);
    }
    return failures;
}

// The demo holds a few sequence steps whose action key names no action of the catalogue (the
// step carries the whole command anyway); a new record may not: such keys are left out.
void dropDanglingActionKeys(Json& record, const std::set<std::string>& actions) {
    if (record.is_array()) {
        for (Json& item : record) dropDanglingActionKeys(item, actions);
        return;
    }
    if (!record.is_object()) return;
    // The keys are erased before the loop over the fields starts, as erasing inside it would upset
    // the iteration. A missing or non-string field is left as it is.
    for (const char* field : {"Kctn", "BsSr"})
        if (record.contains(field) && record[field].is_string() && !actions.count(record[field].get<std::string>()))
            record.erase(field);
    for (auto& [name, value] : record.items()) dropDanglingActionKeys(value, actions);
}

} // namespace

class ApiBuiltHomeEndToEnd : public DemoHomeSession {
protected:
    ApiBuiltHomeEndToEnd() : DemoHomeSession("e2e-api-home", 95) {}
};

// Steps that later ones build on use ASSERT and stop the test at once. Refused records are
// gathered in `failures` instead, so that one run counts them all.
TEST_F(ApiBuiltHomeEndToEnd, AHomeDescribedThroughTheApiDrivesTheSimulatedHome) {
    ApiClient api(service.baseUrl());
    ASSERT_EQ(api.signIn().status, 200);

    // What to describe, read through the API.
    ApiClient::Reply read = api.get("/api/home");
    ASSERT_EQ(read.status, 200);
    Json described = read.json();
    Json skins = api.get("/api/skins").json()["items"];
    // Everything to be put back must be in memory before the import empties the home. Pictures are
    // keyed by the path they are read from, which is also the path they are sent back to.
    std::map<std::string, std::string> pictures;
    for (const Json& skin : described["skins"])
        for (const Json& name : skin["pictures"]) {
            std::string path = "/api/skins/" + skin["key"].get<std::string>() + "/pictures/" + name.get<std::string>();
            pictures[path] = api.get(path).body;
        }
    for (const Json& name : described["pictures"]) pictures["/api/pictures/" + name.get<std::string>()] = api.get("/api/pictures/" + name.get<std::string>()).body;
    // Guards against a rebuild that passes only because there were few or no pictures to send.
    ASSERT_GT(pictures.size(), 20u);

    // An empty home: an archive holding the profile only.
    std::vector<service::HomeArchive::File> files;
    ASSERT_FALSE(service::HomeArchive::read(api.get("/api/archive").body, files));
    std::vector<service::HomeArchive::File> profileOnly;
    for (auto& file : files)
        if (file.first == "profil.xml") profileOnly.push_back(file);
    ASSERT_EQ(profileOnly.size(), 1u);
    // The tag sent is that of the /api/home read at the start, not that of the archive read.
    ApiClient::Reply emptied = api.send("PUT", "/api/archive", service::HomeArchive::write(profileOnly), "application/x-tar", read.etag());
    ASSERT_EQ(emptied.status, 200) << emptied.body;
    // With rooms, skins and actions shown to be gone, what is found later comes from the records
    // made below.
    ASSERT_TRUE(api.get("/api/rooms").json()["items"].empty());
    ASSERT_TRUE(api.get("/api/skins").json()["items"].empty());
    ASSERT_TRUE(service.readDataFile("1001/actions.xml").isEmpty());

    // The home described again, through the API only.
    for (const Json& skin : skins)
        ASSERT_EQ(api.put("/api/skins/" + skin["key"].get<std::string>(), skin["document"], std::nullopt).status, 201)
            << api.put("/api/skins/" + skin["key"].get<std::string>(), skin["document"], std::nullopt).body;
    for (const auto& [path, bytes] : pictures) ASSERT_EQ(api.send("PUT", path, bytes, "image/png").status, 201) << path;
    std::vector<Pending> pending;
    // Paired actions name each other: they are made unpaired first, then paired.
    std::vector<Json> pairedActions;
    // These records are only queued here. They are sent together with the room parts, so a
    // reference in either direction is settled by the rounds of createAll.
    for (const char* kind : {"categories", "units", "equipment", "actions", "pages", "terminals", "messages"})
        for (const Json& record : described[kind]) {
            Json made = record;
            if (std::string(kind) == "actions") {
                // The untouched record is kept for the pairing pass, for every action, paired or
                // not. Sent as they are, two actions naming each other would both wait for the
                // other and end as "never accepted".
                pairedActions.push_back(record);
                made["BsSr"] = "0";
                made["Lnnff"] = "0";
            }
            pending.push_back({std::string("/api/") + kind, made});
        }
    // What is left of a room after removing these names is its own record: "KElement" stays,
    // "scenes" goes.
    std::set<std::string> roomParts(std::begin(RoomKinds), std::end(RoomKinds));
    roomParts.insert("lighting");
    std::vector<Pending> rooms;
    for (const Json& room : described["rooms"]) {
        Json record = Json::object();
        for (const auto& [name, value] : room.items())
            if (!roomParts.count(name)) record[name] = value;
        rooms.push_back({"/api/rooms", record});
    }
    // Rooms are made ahead of the queue because the paths of their parts contain the room's key.
    std::vector<std::string> failures = createAll(api, rooms);
    // The keys come from the description read at the start, as the service holds no actions yet at
    // this point.
    std::set<std::string> actionKeys;
    for (const Json& action : described["actions"]) actionKeys.insert(action["Kctn"].get<std::string>());
    for (const Json& room : described["rooms"]) {
        std::string key = room["KElement"];
        for (const char* kind : RoomKinds)
            for (const Json& record : room[kind])
                if (!record.empty()) {
                    Json made = record;
                    dropDanglingActionKeys(made, actionKeys);
                    pending.push_back({"/api/rooms/" + key + "/" + kind, made});
                }
    }
    std::vector<std::string> more = createAll(api, pending);
    failures.insert(failures.end(), more.begin(), more.end());
    for (const Json& action : pairedActions) {
        std::string path = "/api/actions/" + action["Kctn"].get<std::string>();
        // The tag is read just before each put because the action already exists, made unpaired
        // above. Replacing it answers 200, where making a new one answers 201.
        ApiClient::Reply paired = api.put(path, action, api.get(path).etag());
        if (paired.status != 200) failures.push_back(path + ": " + paired.body);
    }
    for (const Json& room : described["rooms"]) {
        std::string key = room["KElement"];
        if (room.contains("lighting")) {
            EXPECT_EQ(api.put("/api/rooms/" + key + "/lighting", room["lighting"], std::nullopt).status, 201) << key;
        }
    }
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.size() << " refused, first: " << failures.front();
    EXPECT_GT(service.readDataFile("1001/actions.xml").size(), 10000);

    // The real panel on the three-remote terminal, online against the service.
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember("Terminal_2"), "");
    ASSERT_EQ(p.app().globals.MenuAV(), "1");
    ASSERT_TRUE(p.waitVisible(View + "clipKCategorie1/mcActions/406", std::chrono::seconds(30)));
    ASSERT_TRUE(p.waitVisible(View + "clipKCategorie2/mcActions/103"));
    ASSERT_TRUE(p.waitForMasterSequences());
    p.snapshot("01-maison-decrite-par-l-api");
    // Receptions logged before this point are left out of the waits and of the final comparison.
    std::size_t start = home.log().size();
    ASSERT_TRUE(p.tap(View + "clipKCategorie1/mcActions/406"));
    // Waiting here before the second tap fixes the order in which the two receptions are expected.
    ASSERT_TRUE(waitForReception(start, "http-plain", "POST /keypress {\"key\":\"ok\"}"));
    ASSERT_TRUE(p.tap(View + "clipKCategorie2/mcActions/103"));
    ASSERT_TRUE(waitForReception(start, "gc-salon", "sendir,1:1," + codeOf("103") + "\r\n"));
    std::vector<std::pair<std::string, std::string>> expected = {
        {"http-plain", "POST /keypress {\"key\":\"ok\"}"},
        {"gc-salon", "sendir,1:1," + codeOf("103") + "\r\n"},
    };
    // The waits only show that each command arrived. Comparing the whole list also catches a
    // repeated or stray one: a press sent twice would give three entries instead of two.
    EXPECT_EQ(receptionsSince(start), expected) << "each press reaches its unit once, byte for byte";
    // An empty code would make the expected "sendir" line carry no signal at all, and the
    // comparison would prove little.
    EXPECT_FALSE(codeOf("103").empty());
}
