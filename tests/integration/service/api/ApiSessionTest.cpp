// The web configurator's sessions: sign-in against the identity records, the cookie, expiry
// on the service's clock, sign-out, the end of other sessions at a password change, and the
// limit of sign-in attempts.
#include "service/api/ApiHarness.h"

namespace pupitre::test {
namespace {

using Tab = ApiHarness::Tab;

// Follows sessions from sign-in to their end, using one Tab for each browser. A sign-in fills the
// Tab's cookie and token, later calls send them back, and the status of a plain read tells whether
// the session still lives. Time passes only through advance, in milliseconds, so hours are tested
// without waiting. Reads are not neutral here: each one made in time restarts the idle limit, so
// the order and spacing of the calls are part of what is tested.
class ApiSessions : public ApiTest {};

TEST_P(ApiSessions, SignInSetsAnOpaqueHttpOnlyStrictCookieAndGivesTheToken) {
    Tab tab;
    ApiHarness::Reply reply = api->signIn(tab);
    ASSERT_EQ(reply.status, 200) << reply.body;
    std::string cookie = reply.header("Set-Cookie");
    EXPECT_NE(cookie.find("; Path=/"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
    // A browser sends a Secure cookie back over https only, so marking it on plain http could lose
    // the session straight after sign-in.
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain http: " << cookie;
    EXPECT_EQ(tab.cookie.size(), 43u);
    EXPECT_EQ(reply.json()["member"], "1001");
    EXPECT_FALSE(tab.csrf.empty());
    // The token is handed to the page in the body while HttpOnly hides the cookie from scripts; if
    // they were equal, the body would give the session id away.
    EXPECT_NE(tab.csrf, tab.cookie);
    // Another sign-in gets another id and another token.
    Tab second;
    api->signIn(second);
    EXPECT_NE(second.cookie, tab.cookie);
    EXPECT_NE(second.csrf, tab.csrf);
    // The current session gives the token back to a reloaded page.
    ApiHarness::Reply current = api->get(tab, "/api/session");
    EXPECT_EQ(current.status, 200);
    EXPECT_EQ(current.json()["csrf"], tab.csrf);
}

TEST_P(ApiSessions, SignInBehindHttpsMarksTheCookieSecure) {
    Tab tab;
    ApiHarness::Request request{"POST", "/api/session", R"({"member":"1001","user":"demo","password":"demo-pupitre"})"};
    // The scheme of the Origin is the one thing in this request that speaks of https, so it is
    // what decides the Secure mark.
    request.originValue = std::string("https://") + ApiHarness::Host;
    ApiHarness::Reply reply = api->send(tab, request);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_NE(reply.header("Set-Cookie").find("; Secure"), std::string::npos);
}

// Each case spoils one part of a sign-in that would otherwise work, such as the last letter of the
// password or the capital in the user. Status, key and missing cookie must be the same, so the
// answer does not tell which part was wrong.
TEST_P(ApiSessions, RefusedSignInsAllLookTheSame) {
    struct Case {
        const char* what;
        std::string member, user, password;
    } cases[] = {
        {"wrong password", "1001", "demo", "demo-pupitr"},
        {"wrong user", "1001", "Demo", "demo-pupitre"},
        {"unknown member", "1003", "demo", "demo-pupitre"},
        {"unsafe member key", "../1001", "demo", "demo-pupitre"},
        {"empty password", "1001", "demo", ""},
    };
    // These rounds are failed attempts too. The limit test below meets a 429 within eight
    // failures, so a much longer list here could get 429 in place of 401.
    for (const Case& c : cases) {
        Tab tab;
        ApiHarness::Reply reply = api->signIn(tab, c.member, c.user, c.password);
        EXPECT_EQ(reply.status, 401) << c.what;
        EXPECT_EQ(reply.errorKey(), "MsgErrIdentification") << c.what;
        EXPECT_TRUE(reply.header("Set-Cookie").empty()) << c.what;
    }
    Tab tab;
    // Requests that are malformed, rather than wrong about who signs in, may be told apart: a body
    // that is not JSON, a missing field, which is named, and another content type.
    EXPECT_EQ(api->send(tab, {"POST", "/api/session", "member=1001"}).status, 400);
    EXPECT_EQ(api->send(tab, {"POST", "/api/session", R"({"member":"1001"})"}).errorField(), "user");
    EXPECT_EQ(api->send(tab, {"POST", "/api/session", "{}", "text/plain"}).status, 415);
}

TEST_P(ApiSessions, ASessionEndsAfterThirtyIdleMinutes) {
    Tab tab = api->signedIn();
    api->advance(29 * 60 * 1000);
    EXPECT_EQ(api->get(tab, "/api/rooms").status, 200) << "used within the half hour";
    api->advance(29 * 60 * 1000);
    EXPECT_EQ(api->get(tab, "/api/rooms").status, 200) << "each use starts the half hour again";
    // Exactly thirty minutes after the last use is already too late; the limit itself is not
    // included.
    api->advance(30 * 60 * 1000);
    ApiHarness::Reply late = api->get(tab, "/api/rooms");
    EXPECT_EQ(late.status, 401);
    EXPECT_EQ(late.errorKey(), "MsgApiSession");
    // The clock goes from 88 minutes after sign-in back to 28, when the session was still good. A
    // service that only compared times would accept it again, so the 401 shows that the late
    // request removed the session.
    api->advance(-60 * 60 * 1000);
    EXPECT_EQ(api->get(tab, "/api/rooms").status, 401) << "an expired session is forgotten, not revived";
}

TEST_P(ApiSessions, ASessionEndsTwelveHoursAfterSignInHoweverBusy) {
    Tab tab = api->signedIn();
    // Eleven hours in steps of twenty minutes, 33 uses in all, so the idle limit of thirty minutes
    // is never reached.
    for (int hour = 0; hour < 11; ++hour) {
        api->advance(20 * 60 * 1000);
        ASSERT_EQ(api->get(tab, "/api/session").status, 200) << hour;
        api->advance(20 * 60 * 1000);
        ASSERT_EQ(api->get(tab, "/api/session").status, 200) << hour;
        api->advance(20 * 60 * 1000);
        ASSERT_EQ(api->get(tab, "/api/session").status, 200) << hour;
    }
    api->advance(29 * 60 * 1000);
    EXPECT_EQ(api->get(tab, "/api/session").status, 200) << "11 h 29";
    api->advance(29 * 60 * 1000);
    EXPECT_EQ(api->get(tab, "/api/session").status, 200) << "11 h 58";
    api->advance(1 * 60 * 1000);
    EXPECT_EQ(api->get(tab, "/api/session").status, 200) << "11 h 59";
    // Only two minutes have passed since the last use, so the idle limit cannot be what ends the
    // session: 11 h 59 plus 2 minutes passes the twelve hours.
    api->advance(2 * 60 * 1000);
    EXPECT_EQ(api->get(tab, "/api/session").status, 401) << "12 h 01";
}

TEST_P(ApiSessions, SignOutEndsThatSessionOnly) {
    Tab tab = api->signedIn();
    Tab other = api->signedIn();
    ApiHarness::Reply out = api->remove(tab, "/api/session", std::nullopt);
    EXPECT_EQ(out.status, 204);
    // Max-Age=0 makes the browser drop its cookie at once.
    EXPECT_NE(out.header("Set-Cookie").find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(api->get(tab, "/api/home").status, 401);
    EXPECT_EQ(api->get(other, "/api/rooms").status, 200);
    // Signing out needs the token too: a page of another site cannot sign the member out.
    ApiHarness::Request noToken{"DELETE", "/api/session"};
    noToken.csrf = false;
    EXPECT_EQ(api->send(other, noToken).status, 403);
    // The read after the 403 shows that the refused sign-out did not end the session all the same.
    EXPECT_EQ(api->get(other, "/api/rooms").status, 200);
}

TEST_P(ApiSessions, APasswordChangeEndsTheMembersOtherSessions) {
    Tab tab = api->signedIn();
    Tab otherTab = api->signedIn();
    Tab neighbour = api->signedIn("1002");
    ASSERT_FALSE(neighbour.cookie.empty());
    // Both refused changes come before the good one, while the old password is still the current
    // one. The error names the field at fault: current when that password is wrong, new when the
    // new one is not accepted.
    ApiHarness::Reply refused = api->put(tab, "/api/password", Json{{"current", "wrong"}, {"new", "nouveau-secret"}}, {});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.errorField(), "current");
    EXPECT_EQ(api->put(tab, "/api/password", Json{{"current", "demo-pupitre"}, {"new", "court"}}, {}).errorField(), "new");
    ASSERT_EQ(api->put(tab, "/api/password", Json{{"current", "demo-pupitre"}, {"new", "nouveau-secret"}}, {}).status, 204);
    EXPECT_EQ(api->get(tab, "/api/rooms").status, 200) << "the session that changed it stays";
    EXPECT_EQ(api->get(otherTab, "/api/rooms").status, 401);
    EXPECT_EQ(api->get(neighbour, "/api/rooms").status, 200) << "another member's sessions are not touched";
    Tab old;
    EXPECT_EQ(api->signIn(old).status, 401);
    Tab fresh;
    EXPECT_EQ(api->signIn(fresh, "1001", "demo", "nouveau-secret").status, 200);
    // The panel signs in with the new password too.
    EXPECT_NE(api->panel("Membre.php?Cmde=getInfo").find("MsgErrIdentification"), std::string::npos) << "old one refused";
}

TEST_P(ApiSessions, RepeatedFailuresAreAnsweredTooManyWithRetryAfter) {
    Tab tab;
    int limited = 0;
    std::string retryAfter;
    // The test does not fix at which attempt the limit begins: each answer may be 401 or 429, and
    // at least one 429 must come.
    for (int attempt = 0; attempt < 8; ++attempt) {
        ApiHarness::Reply reply = api->signIn(tab, "1001", "demo", "guess-" + std::to_string(attempt));
        if (reply.status == 429) {
            ++limited;
            retryAfter = reply.header("Retry-After");
            EXPECT_EQ(reply.errorKey(), "MsgApiTropDEssais");
        } else {
            EXPECT_EQ(reply.status, 401);
        }
    }
    EXPECT_GT(limited, 0);
    ASSERT_FALSE(retryAfter.empty());
    // The header must hold a number, since stoi throws on other text, and at least 1, so that a
    // client does not try again at once.
    EXPECT_GE(std::stoi(retryAfter), 1);
    // Even the right password waits its turn, then gets in.
    EXPECT_EQ(api->signIn(tab).status, 429);
    // Ten minutes must cover whatever wait the failures above have built up.
    api->advance(10 * 60 * 1000);
    EXPECT_EQ(api->signIn(tab).status, 200);
    // From another address, another member is not held back by these failures.
    Tab elsewhere;
    elsewhere.address = "127.0.0.9";
    EXPECT_EQ(api->signIn(elsewhere, "1002", "voisin", "demo-pupitre").status, 200);
}

PUPITRE_FOR_EACH_STORE(ApiSessions);

} // namespace
} // namespace pupitre::test
