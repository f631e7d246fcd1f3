// What every API request must pass: a living session, its member's things only, the CSRF
// token and the service's Origin on every change; the headers of every answer; and a log
// that holds no secret.
#include "service/api/ApiHarness.h"

namespace pupitre::test {
namespace {

using Tab = ApiHarness::Tab;

// Drives the API through a harness as browser tabs would, each Tab carrying its own cookie and
// token, and checks how requests are refused. Two tests walk the same table of routes, one without
// a living session and one without the right token; the others build their requests by hand. Where
// a change is refused, a test also reads the stored file or the record again, because a refusing
// status alone does not show that nothing was written. The last test makes its requests first and
// then searches the log for the secrets they used.
class ApiSafety : public ApiTest {};

struct Route {
    const char* method;
    const char* target;
    const char* body;
};

// The bodies are ones a signed-in member could send, down to the current password in the password
// row, so a refusal comes from the session or token check and not from bad input. A row that got
// through would really change the data the later rows and checks rely on.
const Route routes[] = {
    {"GET", "/api/home", ""},
    {"GET", "/api/rooms", ""},
    {"POST", "/api/rooms", R"({"LElement":"Bureau"})"},
    {"PUT", "/api/rooms/1", R"({"LElement":"Séjour"})"},
    {"DELETE", "/api/rooms/3", ""},
    {"GET", "/api/equipment/1", ""},
    {"PUT", "/api/profile", R"({"Nom":"x"})"},
    {"GET", "/api/rooms/1/activities", ""},
    {"POST", "/api/messages", R"({"Titre":"a","Contenu":"b"})"},
    {"DELETE", "/api/messages/1", ""},
    {"GET", "/api/pictures", ""},
    {"PUT", "/api/password", R"({"current":"demo-pupitre","new":"autre-secret"})"},
    {"GET", "/api/archive", ""},
};

TEST_P(ApiSafety, EveryRouteNeedsASession) {
    Tab nobody;
    Tab forged;
    // A made-up cookie of the same length as a real session id, so its shape gives no reason to
    // refuse it and only the lookup of the session can.
    forged.cookie = std::string(43, 'A');
    forged.csrf = "0";
    for (const Route& route : routes) {
        for (const Tab* tab : {&nobody, &forged}) {
            ApiHarness::Reply reply = api->send(*tab, {route.method, route.target, route.body, "application/json", "*"});
            EXPECT_EQ(reply.status, 401) << route.method << " " << route.target;
            EXPECT_EQ(reply.errorKey(), "MsgApiSession") << route.method << " " << route.target;
        }
    }
}

// Sends each change twice under a living session, first with no token and then with a wrong one.
// The seven rows that are not GET make fourteen requests, all refused.
TEST_P(ApiSafety, AChangeWithoutTheSessionsTokenIsRefusedAndChangesNothing) {
    Tab tab = api->signedIn();
    Tab other = api->signedIn();
    std::optional<std::string> rooms = api->file("1001/salles.xml");
    for (const Route& route : routes) {
        if (std::string(route.method) == "GET") continue;
        ApiHarness::Request missing{route.method, route.target, route.body, "application/json", "*"};
        // On a request, csrf says whether the token is sent; on a Tab it is the token itself.
        missing.csrf = false;
        EXPECT_EQ(api->send(tab, missing).errorKey(), "MsgApiJeton") << route.method << " " << route.target;
        // The copy keeps the first tab's cookie, so the session is valid and the token alone does
        // not match, although it belongs to a living session of the same member.
        Tab wrong = tab;
        wrong.csrf = other.csrf; // a token of another session
        ApiHarness::Reply reply = api->send(wrong, {route.method, route.target, route.body, "application/json", "*"});
        EXPECT_EQ(reply.status, 403) << route.method << " " << route.target;
        EXPECT_EQ(reply.errorKey(), "MsgApiJeton") << route.method << " " << route.target;
    }
    EXPECT_EQ(api->file("1001/salles.xml"), rooms);
    Tab check;
    EXPECT_EQ(api->signIn(check).status, 200) << "the password was not changed";
}

TEST_P(ApiSafety, AChangeFromAnotherOriginIsRefused) {
    Tab tab = api->signedIn();
    const char* origins[] = {"", "http://evil.example", "null", "http://127.0.0.1:8081", "http://127.0.0.1:8080.evil.example"};
    for (const char* origin : origins) {
        ApiHarness::Request request{"PUT", "/api/rooms/1", R"({"LElement":"Volé"})", "application/json", "*"};
        // The empty entry does not send an empty header: it turns the header off, so the first
        // round covers a change that names no origin at all.
        request.origin = *origin != '\0';
        request.originValue = origin;
        ApiHarness::Reply reply = api->send(tab, request);
        EXPECT_EQ(reply.status, 403) << origin;
        EXPECT_EQ(reply.errorKey(), "MsgApiOrigine") << origin;
    }
    // The sign-in too: a page of another site cannot sign a member in behind their back.
    Tab fresh;
    // The identity and password are right and there is no session yet, so the 403 can only come
    // from the origin.
    ApiHarness::Request signIn{"POST", "/api/session", R"({"member":"1001","user":"demo","password":"demo-pupitre"})"};
    signIn.originValue = "http://evil.example";
    EXPECT_EQ(api->send(fresh, signIn).status, 403);
    // Reading the room again shows that none of the five refused renames was stored.
    EXPECT_EQ(api->get(tab, "/api/rooms/1").json()["LElement"], "Salon");
}

TEST_P(ApiSafety, AnotherMembersKeysAreNotFound) {
    Tab tab = api->signedIn();
    Tab neighbour = api->signedIn("1002");
    // The neighbour must reach both keys first. Without that, the 404 answers below could simply
    // mean that the keys do not exist.
    ASSERT_EQ(api->get(neighbour, "/api/rooms/77/activities").status, 200);
    ASSERT_EQ(api->get(neighbour, "/api/equipment/901").status, 200);
    EXPECT_EQ(api->get(tab, "/api/rooms/77/activities").status, 404);
    EXPECT_EQ(api->get(tab, "/api/equipment/901").status, 404);
    // The star goes where other calls pass an etag, so the refusal is not about a missing or stale
    // revision.
    EXPECT_EQ(api->put(tab, "/api/equipment/901", Json{{"KSll", "1"}, {"KCtgr", "1"}, {"PltPr", "7"}}, "*").status, 404);
    EXPECT_EQ(api->remove(tab, "/api/rooms/77", "*").status, 404);
    // In a body too: an equipment in the neighbour's room, an action of the neighbour's equipment.
    ApiHarness::Reply room = api->post(tab, "/api/equipment", Json{{"KSll", "77"}, {"KCtgr", "1"}, {"PltPr", "7"}});
    EXPECT_EQ(room.status, 404);
    // The error names the body field that holds the foreign key, which tells this 404 apart from
    // one for an unknown path.
    EXPECT_EQ(room.errorField(), "KSll");
    ApiHarness::Reply action = api->post(tab, "/api/actions", Json{{"KMtrl", "901"}, {"Lctn", "x"}, {"Cmprtmnt", "1"}});
    EXPECT_EQ(action.status, 404);
    EXPECT_EQ(action.errorField(), "KMtrl");
    // Paths that try to leave the member's folder.
    for (const char* target : {"/api/rooms/..%2F1002/activities", "/api/pictures/..%2F..%2F1002%2Fidentite.xml",
                               "/api/skins/..%2F..%2F1002/pictures", "/api/rooms/1/../../1002"})
        EXPECT_EQ(api->get(tab, target).status, 404) << target;
}

TEST_P(ApiSafety, EveryAnswerCarriesTheSecurityHeaders) {
    Tab tab = api->signedIn();
    Tab nobody;
    // The four replies are made before the first round and live until the loop ends. They mix a
    // normal answer, one without a session, an unknown path and a change sent without a revision,
    // so the headers cannot depend on success.
    for (const ApiHarness::Reply& reply :
         {api->get(tab, "/api/home"), api->get(nobody, "/api/home"), api->get(tab, "/api/nowhere"),
          api->put(tab, "/api/rooms/1", Json{{"LElement", "Salon"}}, {})}) {
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << reply.status;
        std::string policy = reply.header("Content-Security-Policy");
        EXPECT_NE(policy.find("default-src 'self'"), std::string::npos) << policy;
        EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
        EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
        // Catches every source keyword that begins this way, such as unsafe-inline and
        // unsafe-eval, in whichever directive it stands.
        EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
        EXPECT_EQ(reply.header("X-Frame-Options"), "DENY");
    }
}

TEST_P(ApiSafety, TheLogHoldsNoPasswordSessionIdOrToken) {
    Tab tab = api->signedIn();
    Tab refused;
    api->signIn(refused, "1001", "demo", "mauvais-secret");
    api->put(tab, "/api/rooms/1", Json{{"LElement", "Séjour"}}, api->get(tab, "/api/rooms").etag());
    api->put(tab, "/api/password", Json{{"current", "demo-pupitre"}, {"new", "nouveau-secret"}}, {});
    // Signing out comes last because the changes above need this session.
    api->remove(tab, "/api/session", std::nullopt);
    std::string log = api->logText();
    // Proves that the requests were logged; on an empty log the searches below would pass without
    // testing anything.
    ASSERT_NE(log.find("/api/rooms/1"), std::string::npos) << log;
    // Each secret must be non-empty here: an empty string is found at position 0 of any text and
    // would fail the check.
    for (const std::string& secret : {std::string("demo-pupitre"), std::string("mauvais-secret"),
                                      std::string("nouveau-secret"), tab.cookie, tab.csrf})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

PUPITRE_FOR_EACH_STORE(ApiSafety);

} // namespace
} // namespace pupitre::test
