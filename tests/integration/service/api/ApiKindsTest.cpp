// Every kind of the home through the API: what the demo holds reads and writes back as it is,
// a table of accepted and refused changes per kind (the field at fault and the catalogue key),
// and documents the API did not touch keep their bytes.
#include "service/api/ApiHarness.h"

namespace pupitre::test {
namespace {

using Tab = ApiHarness::Tab;

class ApiKinds : public ApiTest {};

// These names serve both as path segments of the API and as keys of the table in keyFields, so a
// kind added here needs its entry there.
const char* const memberKinds[] = {"rooms", "categories", "equipment", "units", "actions", "pages", "terminals", "messages"};
const char* const roomKinds[] = {"activities",  "themes",      "sources",      "srcCompatibles", "destCompatibles", "finePages",
                                 "masterSeqAV", "masterSeqDom", "moduleGroups", "commandGroups",  "scenes"};

// Joins the key fields with commas, in the order given: "1" and "3" make "1,3", the form used in
// /api/rooms/1/masterSeqAV/1,3. A missing second field leaves "1,", which the caller skips. The
// fields must hold strings; a number would make value throw.
std::string keyOf(const Json& record, const std::vector<std::string>& fields) {
    std::string key;
    for (const std::string& field : fields) key += (key.empty() ? "" : ",") + record.value(field, std::string());
    return key;
}

// Gives the fields that address a record of each kind. A name with "@" is an XML attribute and one
// without is a child element. Only masterSeqAV has a key of two fields. An unlisted kind throws
// from at, which ends the test instead of passing over the kind.
std::vector<std::string> keyFields(const std::string& kind) {
    static const std::map<std::string, std::vector<std::string>> keys = {
        {"rooms", {"KElement"}}, {"categories", {"KElement"}}, {"equipment", {"KMtrl"}}, {"units", {"KIRTrans"}},
        {"actions", {"Kctn"}}, {"pages", {"@KMtrl"}}, {"terminals", {"KElement"}}, {"messages", {"KMessage"}},
        {"activities", {"KThmtq"}}, {"themes", {"KThematique"}}, {"sources", {"KElement"}},
        {"srcCompatibles", {"@KCtgr"}}, {"destCompatibles", {"@KCtgr"}}, {"finePages", {"@KThmtq"}},
        {"masterSeqAV", {"@KThmtq", "@TpSq"}}, {"masterSeqDom", {"@Tp"}}, {"moduleGroups", {"KGrp_Mdl"}},
        {"commandGroups", {"@KGrp_Mdl"}}, {"scenes", {"@Num"}}};
    return keys.at(kind);
}

// Each record is sent back exactly as it was listed, and then the home is compared with what it
// was before the first write. A field that the API drops, adds or reformats on the way in or out
// shows up in one of the two comparisons.
TEST_P(ApiKinds, EveryRecordOfTheDemoWritesBackAsItIs) {
    Tab tab = api->signedIn();
    Json before = api->get(tab, "/api/home").json();
    std::vector<std::string> collections;
    for (const char* kind : memberKinds) collections.push_back(std::string("/api/") + kind);
    // With the 8 member kinds, 11 room kinds in 3 rooms make 41 collections. The room keys are
    // fixed, so the demo has to keep rooms 1, 2 and 3: a list that does not answer 200 stops the
    // test.
    for (const char* room : {"1", "2", "3"})
        for (const char* kind : roomKinds) collections.push_back(std::string("/api/rooms/") + room + "/" + kind);
    int written = 0;
    for (const std::string& collection : collections) {
        ApiHarness::Reply list = api->get(tab, collection);
        ASSERT_EQ(list.status, 200) << collection;
        // The last path segment is the kind: "/api/rooms/1/scenes" gives "scenes" and "/api/rooms"
        // gives "rooms".
        std::string kind = collection.substr(collection.rfind('/') + 1);
        Json items = list.json()["items"];
        for (const Json& record : items) {
            std::string key = keyOf(record, keyFields(kind));
            if (key.empty() || key.front() == ',' || key.back() == ',') continue; // a record without a key
            std::string target = collection + "/" + key;
            // The record is read again for its revision just before the write, so the writes made
            // earlier in this loop cannot leave it out of date.
            ApiHarness::Reply one = api->get(tab, target);
            EXPECT_EQ(one.status, 200) << target;
            ApiHarness::Reply back = api->put(tab, target, record, one.etag());
            EXPECT_EQ(back.status, 200) << target << ": " << back.body;
            // Json is the ordered variant, whose objects compare member by member in order, so a
            // field that moved counts as a difference too.
            EXPECT_EQ(back.json(), record) << target;
            ++written;
        }
    }
    // Empty lists would satisfy every check in the loop, so this count proves that records were
    // really written.
    EXPECT_GT(written, 150);
    // The profile is a single document with no collection and no key, so the loop above does not
    // reach it.
    ApiHarness::Reply profile = api->get(tab, "/api/profile");
    EXPECT_EQ(api->put(tab, "/api/profile", profile.json(), profile.etag()).status, 200);
    Json after = api->get(tab, "/api/home").json();
    for (const char* part : {"profile", "rooms", "categories", "equipment", "units", "actions", "pages", "terminals", "messages"})
        EXPECT_EQ(after[part], before[part]) << part;
    // What the panel reads is the same too.
    std::string equipment = api->panel("Membre.php?Cmde=fgetMonMateriel");
    // These two look at the panel's own answers, because comparing the API only with itself would
    // not show a document that the panel reads differently.
    EXPECT_NE(equipment.find("<KMtrl>1</KMtrl>"), std::string::npos);
    EXPECT_NE(api->panel("Interface.php?Cmde=fgetSome&KMateriel=1").find("mcX2"), std::string::npos);
}

// One row is one request and the answer expected. `what` labels a failure and also selects the
// generated body when `body` is null. `field` and `key` are compared only for a status of 400 or
// more, so accepted rows leave them empty.
struct Case {
    const char* what;
    const char* method;
    const char* target;
    const char* body; // JSON; "@current" = the record as it is, with one member changed (see `change`)
    int status;
    const char* field;
    const char* key;
};

// The rows run in this order on one home, so an accepted row changes what later rows and the
// checks after the loop find; another accepted room would break the count of 4 there. A reference
// to an absent record expects 404, while a placeholder for an unknown device expects 400. The
// field is a path with indexes from zero: when two placements share mcA1 on page 0, the second is
// at fault, as Place[1].@PsMtrc.
const Case cases[] = {
    // rooms
    {"new room", "POST", "/api/rooms", R"({"LElement":"Bureau"})", 201, "", ""},
    {"room key with a slash", "POST", "/api/rooms", R"({"KElement":"a/b","LElement":"x"})", 400, "KElement", "MsgApiCle"},
    {"room key taken", "POST", "/api/rooms", R"({"KElement":"1","LElement":"x"})", 400, "KElement", "MsgApiDoublon"},
    {"room label with a control character", "POST", "/api/rooms", "{\"LElement\":\"a\\u0001b\"}", 400, "LElement", "MsgApiTexte"},
    {"room label as a number", "POST", "/api/rooms", R"({"LElement":5})", 400, "LElement", "MsgApiTexte"},
    {"room label too long", "POST", "/api/rooms", nullptr, 400, "LElement", "MsgApiTexte"},
    {"not an object", "POST", "/api/rooms", R"(["Bureau"])", 400, "", "MsgApiJson"},
    {"malformed JSON", "POST", "/api/rooms", R"({"LElement":)", 400, "", "MsgApiJson"},
    {"element name that is no name", "POST", "/api/rooms", R"({"LElement":"x","a b":"c"})", 400, "a b", "MsgApiChampInvalide"},
    // categories
    {"new category", "POST", "/api/categories", R"({"LElement":"Console"})", 201, "", ""},
    // equipment
    {"new equipment", "POST", "/api/equipment",
     R"({"KSll":"2","KCtgr":"1","LCtgr":"Téléviseur","LMrqu":"LG","LMtrl":"C3","PltPr":"7","KMdlIR":"1","LnEtt":[{"@Id":"1-2","#text":"1"}]})",
     201, "", ""},
    {"unknown driver", "POST", "/api/equipment", R"({"KSll":"2","KCtgr":"1","PltPr":"99"})", 400, "PltPr", "MsgApiPilote"},
    {"no room", "POST", "/api/equipment", R"({"KCtgr":"1","PltPr":"7"})", 400, "KSll", "MsgApiChampManquant"},
    {"unknown category", "POST", "/api/equipment", R"({"KSll":"2","KCtgr":"999","PltPr":"7"})", 404, "KCtgr", "MsgApiReferenceAbsente"},
    {"unknown unit", "POST", "/api/equipment", R"({"KSll":"2","KCtgr":"1","PltPr":"7","KMdlIR":"999"})", 404, "KMdlIR", "MsgApiReferenceAbsente"},
    {"unknown device in an address", "POST", "/api/equipment", R"({"KSll":"2","KCtgr":"1","PltPr":"3","URL":"http://{{addr:nowhere}}"})", 400, "URL", "MsgApiAdresse"},
    {"known device in an address", "POST", "/api/equipment", R"({"KSll":"2","KCtgr":"1","PltPr":"3","URL":"http://{{addr:http-plain}}"})", 201, "", ""},
    {"state pair with a bad text", "POST", "/api/equipment", "{\"KSll\":\"2\",\"KCtgr\":\"1\",\"PltPr\":\"7\",\"LnEtt\":[{\"@Id\":\"1-2\",\"#text\":\"\\u0007\"}]}", 400, "LnEtt[0].#text", "MsgApiTexte"},
    // units
    {"new unit", "POST", "/api/units", R"({"LIRTrans":"GC bureau","Type":"7","SsType":"1","AdresseIPDirecte":"{{host:gc-salon}}","AdresseModule":"1","AdresseConnecteur":"3"})", 201, "", ""},
    {"unit module not a number", "POST", "/api/units", R"({"LIRTrans":"x","Type":"7","AdresseModule":"un"})", 400, "AdresseModule", "MsgApiNombre"},
    // actions
    {"new action", "POST", "/api/actions", R"({"KMtrl":"1","Lctn":"Menu","KBtn":"btnMenu","Vnc":"0","Cmprtmnt":"1","Cd_IR":"1,38000,1,1,172,172,21,64","BsSr":"0"})", 201, "", ""},
    {"unknown device in a code", "POST", "/api/actions", R"({"KMtrl":"1","Lctn":"x","Cmprtmnt":"2","Cd_IR":"QOR:WoL/{{host:nowhere}}/00:11:22:33:44:55/9"})", 400, "Cd_IR", "MsgApiAdresse"},
    {"known device in a code", "POST", "/api/actions", R"({"KMtrl":"1","Lctn":"x","Cmprtmnt":"2","Cd_IR":"QOR:WoL/{{host:wol}}/00:11:22:33:44:55/{{port:wol}}"})", 201, "", ""},
    {"code too long", "POST", "/api/actions", nullptr, 400, "Cd_IR", "MsgApiCode"},
    {"advanced flag 2", "POST", "/api/actions", R"({"KMtrl":"1","Lctn":"x","Cmprtmnt":"1","Vnc":"2"})", 400, "Vnc", "MsgApiDrapeau"},
    {"action of an unknown equipment", "POST", "/api/actions", R"({"KMtrl":"77","Lctn":"x","Cmprtmnt":"1"})", 404, "KMtrl", "MsgApiReferenceAbsente"},
    {"action based on an unknown one", "POST", "/api/actions", R"({"KMtrl":"1","Lctn":"x","Cmprtmnt":"1","BsSr":"99999"})", 404, "BsSr", "MsgApiReferenceAbsente"},
    // pages (remote grid)
    {"page placements", "PUT", "/api/pages/1", R"({"@KMtrl":"1","Place":[{"@Kctn":"103","@Page":"0","@PsMtrc":"mcX2"},{"@Kctn":"104","@Page":"1","@PsMtrc":"mcA1"}]})", 200, "", ""},
    {"cell off the grid", "PUT", "/api/pages/1", R"({"Place":[{"@Kctn":"103","@Page":"0","@PsMtrc":"mcZ99"}]})", 400, "Place[0].@PsMtrc", "MsgApiCase"},
    {"two actions on one cell", "PUT", "/api/pages/1", R"({"Place":[{"@Kctn":"103","@Page":"0","@PsMtrc":"mcA1"},{"@Kctn":"104","@Page":"0","@PsMtrc":"mcA1"}]})", 400, "Place[1].@PsMtrc", "MsgApiCaseOccupee"},
    {"an action twice on a page", "PUT", "/api/pages/1", R"({"Place":[{"@Kctn":"103","@Page":"0","@PsMtrc":"mcA1"},{"@Kctn":"103","@Page":"0","@PsMtrc":"mcA2"}]})", 400, "Place[1].@Kctn", "MsgApiDoublon"},
    {"another equipment's action", "PUT", "/api/pages/1", R"({"Place":[{"@Kctn":"201","@Page":"0","@PsMtrc":"mcA1"}]})", 404, "Place[0].@Kctn", "MsgApiReferenceAbsente"},
    {"page past the last", "PUT", "/api/pages/1", R"({"Place":[{"@Kctn":"103","@Page":"100","@PsMtrc":"mcA1"}]})", 400, "Place[0].@Page", "MsgApiPage"},
    {"the key in the body differs", "PUT", "/api/pages/1", R"({"@KMtrl":"2","Place":[]})", 400, "@KMtrl", "MsgApiCle"},
    // terminals
    {"new terminal", "POST", "/api/terminals", R"({"LElement":"Tablette du bureau","Type":"1","KSkin":"2","MenuAV":"1","MenuDom":"0","CptAccueil":"300"})", 201, "", ""},
    {"terminal of an unknown skin", "POST", "/api/terminals", R"({"LElement":"x","Type":"1","KSkin":"9"})", 404, "KSkin", "MsgApiReferenceAbsente"},
    {"idle return not a number", "POST", "/api/terminals", R"({"LElement":"x","Type":"1","KSkin":"1","CptAccueil":"5 min"})", 400, "CptAccueil", "MsgApiNombre"},
    // messages
    {"new message", "POST", "/api/messages", "{\"Titre\":\"Bonjour\",\"Contenu\":\"Ligne 1\\nLigne 2\"}", 201, "", ""},
    {"message without content", "POST", "/api/messages", R"({"Titre":"Bonjour"})", 400, "Contenu", "MsgApiChampManquant"},
    {"title on two lines", "POST", "/api/messages", "{\"Titre\":\"a\\nb\",\"Contenu\":\"c\"}", 400, "Titre", "MsgApiTexte"},
    // room kinds
    {"new module group", "POST", "/api/rooms/2/moduleGroups", R"({"LGrp_Mdl":"Store","TpGrp":"2","existeSeq1":"1","existeSeq2":"1","existeSeq3":"0"})", 201, "", ""},
    {"module group type not a number", "POST", "/api/rooms/2/moduleGroups", R"({"LGrp_Mdl":"x","TpGrp":"deux"})", 400, "TpGrp", "MsgApiNombre"},
    {"master sequence pause not a number", "PUT", "/api/rooms/1/masterSeqAV/1,3", R"({"CplgAVD":"1","Sequences":[{"Seq":[{"KMtrl":"1","Kctn":"101","Ps":"long"}]}]})", 400, "Sequences[0].Seq[0].Ps", "MsgApiNombre"},
    {"master sequence step of an unknown action", "PUT", "/api/rooms/1/masterSeqAV/1,3", R"({"CplgAVD":"1","Sequences":[{"Seq":[{"KMtrl":"1","Kctn":"9999","Ps":"0"}]}]})", 404, "Sequences[0].Seq[0].Kctn", "MsgApiReferenceAbsente"},
    {"master sequence of two steps", "PUT", "/api/rooms/1/masterSeqAV/1,3", R"({"CplgAVD":"1","Sequences":[{"Seq":[{"KMtrl":"1","Kctn":"101","Ps":"1500"},{"KMtrl":"2","Kctn":"201","Ps":"0"}]}]})", 200, "", ""},
    {"fine page cell off the fine grid", "PUT", "/api/rooms/1/finePages/1", R"({"Place":[{"@Kctn":"203","@Page":"0","@PsMtrc":"mcZZ99"}]})", 400, "Place[0].@PsMtrc", "MsgApiCase"},
    {"activity of an unknown theme", "POST", "/api/rooms/1/activities", R"({"KCtgr1":"4","KCtgr2":"1","KThmtq":"99","LActvt":"x"})", 404, "KThmtq", "MsgApiReferenceAbsente"},
    {"scene size not a number", "PUT", "/api/rooms/1/scenes/1", R"({"Txt1":"Accueil","Tll1":"grand"})", 400, "Tll1", "MsgApiNombre"},
    {"unknown room kind", "GET", "/api/rooms/1/nothing", "", 404, "", "MsgApiIntrouvable"},
    // single documents
    {"profile name", "PUT", "/api/profile", R"({"Nom":"Chez nous","Langue":"fr","ServeurOWNIP":"{{host:own}}"})", 200, "", ""},
    {"profile of another member", "PUT", "/api/profile", R"({"KMembre":"1002","Nom":"x"})", 400, "KMembre", "MsgApiChampInvalide"},
    {"profile address of an unknown device", "PUT", "/api/profile", R"({"ServeurOWNIP":"{{host:nope}}"})", 400, "ServeurOWNIP", "MsgApiAdresse"},
    {"lighting pause not a number", "PUT", "/api/rooms/1/lighting", R"({"PltPr":"7","KMdlIR":"2","Ps":"x"})", 400, "Ps", "MsgApiNombre"},
};

TEST_P(ApiKinds, ChangesAreCheckedFieldByField) {
    Tab tab = api->signedIn();
    for (const Case& c : cases) {
        // A null body must not reach the std::string constructor, so it becomes empty here and the
        // next lines fill it in.
        std::string body = c.body ? c.body : "";
        // The two long bodies are generated, 300 and 5000 characters, and are found by the row's
        // label. Renaming either row means changing the text here too, or an empty body is sent.
        if (!c.body && std::string(c.what) == "room label too long") body = Json{{"LElement", std::string(300, 'a')}}.dump();
        if (!c.body && std::string(c.what) == "code too long")
            body = Json{{"KMtrl", "1"}, {"Lctn", "x"}, {"Cmprtmnt", "1"}, {"Cd_IR", std::string(5000, '1')}}.dump();
        std::optional<std::string> revision;
        // The revision is read afresh for each row that is not a POST. "page placements" changes
        // /api/pages/1, and the rows after it on the same target would otherwise send a revision
        // from before that change and could be refused for it, not for their field.
        if (std::string(c.method) != "POST") revision = api->get(tab, c.target).etag();
        // Origin and CSRF token keep their defaults and are sent, so a refusal comes from the
        // request's target or content.
        ApiHarness::Reply reply = api->send(tab, {c.method, c.target, body, "application/json", revision});
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        if (c.status >= 400) {
            // errorField gives an empty string when the answer names no field, which is what rows
            // such as "malformed JSON" expect.
            EXPECT_EQ(reply.errorField(), c.field) << c.what << ": " << reply.body;
            EXPECT_EQ(reply.errorKey(), c.key) << c.what << ": " << reply.body;
            // A refusal carries its text in both languages. The last of the three checks catches
            // one text copied into both places.
            Json message = reply.json()["error"]["message"];
            EXPECT_FALSE(message.value("fr", "").empty()) << c.what;
            EXPECT_FALSE(message.value("en", "").empty()) << c.what;
            EXPECT_NE(message.value("fr", ""), message.value("en", "")) << c.what;
        }
    }
    // What the accepted ones made.
    Json home = api->get(tab, "/api/home").json();
    Json rooms = home["rooms"];
    // Three rooms come from the demo and one from the "new room" row, so this also shows that none
    // of the refused rooms was stored.
    ASSERT_EQ(rooms.size(), 4u);
    EXPECT_EQ(rooms[3]["LElement"], "Bureau");
    // The row sent no KElement. The service chose the key, the next after 1, 2 and 3.
    EXPECT_EQ(rooms[3]["KElement"], "4");
    EXPECT_TRUE(api->file("1001/salles/4/activites.xml").has_value()) << "a new room has its documents";
    std::string messages = *api->file("1001/messages.xml");
    EXPECT_NE(messages.find("<Titre>Bonjour</Titre>"), std::string::npos);
    // No row sends a Vu, so this value cannot have come from a request body.
    EXPECT_NE(messages.find("<Vu>0</Vu>"), std::string::npos);
    std::string equipment = *api->file("1001/materiel.xml");
    // The JSON pair {"@Id":"1-2","#text":"1"} is stored with "@Id" as an attribute and "#text" as
    // the element's content.
    EXPECT_NE(equipment.find("<LnEtt Id=\"1-2\">1</LnEtt>"), std::string::npos) << equipment;
    EXPECT_NE(equipment.find("http://{{addr:http-plain}}"), std::string::npos) << "placeholders are kept as written";
    std::string sequences = *api->file("1001/salles/1/masterSeqAV.xml");
    // The pause comes from the first step of "master sequence of two steps", the one accepted row
    // for that document.
    EXPECT_NE(sequences.find("<Ps>1500</Ps>"), std::string::npos);
}

// Takes a copy of every file of the member, makes one change to the room list and one to a room's
// document, and then compares the bytes. Bytes are compared rather than parsed content, so a file
// written again with other spacing or order fails as well.
TEST_P(ApiKinds, ADocumentTheApiDidNotTouchKeepsItsBytes) {
    Tab tab = api->signedIn();
    std::map<std::string, std::string> before;
    // The listed names are relative to the folder, so the "1001/" prefix is put back to read each
    // one.
    for (const std::string& file : api->files("1001/")) before[file] = *api->file("1001/" + file);
    ApiHarness::Reply rooms = api->get(tab, "/api/rooms/1");
    ASSERT_EQ(api->put(tab, "/api/rooms/1", Json{{"LElement", "Séjour"}}, rooms.etag()).status, 200);
    ApiHarness::Reply steps = api->get(tab, "/api/rooms/2/moduleGroups");
    ASSERT_EQ(api->post(tab, "/api/rooms/2/moduleGroups", Json{{"LGrp_Mdl", "Store"}, {"TpGrp", "2"}}).status, 201);
    // Reading the whole home is part of the test: a read that rewrote a document would show in the
    // comparison below.
    api->get(tab, "/api/home");
    for (const auto& [file, bytes] : before) {
        // The PUT on room 1 changes salles.xml and the POST changes the module groups of room 2.
        // Those two must differ from their copies, so a change that never reached the store fails
        // too.
        bool touched = file == "salles.xml" || file == "salles/2/groupesModules.xml";
        // This stays an optional for the comparison: a file that has disappeared equals no bytes,
        // so an untouched one that went missing is reported.
        std::optional<std::string> now = api->file("1001/" + file);
        if (touched) EXPECT_NE(now, bytes) << file;
        else EXPECT_EQ(now, bytes) << file << " was rewritten";
    }
    // The changed room list reads as the panel always read it.
    std::string answer = api->panel("Salle.php?Cmde=fgetAll");
    // The new label must reach the panel with its accent whole, and Cuisine shows that changing
    // one room kept another in the list.
    EXPECT_NE(answer.find("<LElement>Séjour</LElement>"), std::string::npos) << answer;
    EXPECT_NE(answer.find("<LElement>Cuisine</LElement>"), std::string::npos) << answer;
}

// TEST_P bodies run only when their suite is instantiated, and the store given here is what SetUp
// reads with GetParam.
PUPITRE_FOR_EACH_STORE(ApiKinds);

} // namespace
} // namespace pupitre::test
