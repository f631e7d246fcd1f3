/*
 * Checks the simulated HTTP devices and the Hue bridge from both ends: what the client gets back
 * and, in several tests, what the device logged about the request. Each test starts its own
 * homesim process and sends its requests through HttpClient. Log lines follow the order of the
 * requests, so they are indexed by position. The bridge fixture adds get() and put(), which parse
 * the JSON answer.
 */
#include "homesim/HttpClient.h"
#include "support/HomesimProcess.h"

#include <gtest/gtest.h>

namespace pupitre::test {
namespace {

using nlohmann::json;

class HttpDevices : public ::testing::Test {
protected:
    QString url(const std::string& device, const QString& pathAndQuery) {
        return HttpClient::urlOf(home.host(device), home.port(device), pathAndQuery);
    }

    // One device answers a fixed body, one a state body for a given path and query, and one asks
    // for basic authorization. The guarded password holds a colon itself, so only the first colon
    // of the decoded pair may end the user name.
    HomesimProcess home{json{{"devices",
                          {{"plain", {{"kind", "http"}, {"body", "done"}}},
                           {"jeedom",
                            {{"kind", "jeedom"},
                             {"state", {{"path", "/core/api/jeeApi.php"}, {"query", {{"id", "12"}}}, {"body", "57"}}}}},
                           {"guarded", {{"kind", "http"}, {"basicAuth", {{"user", "salon"}, {"password", "p&ss:w"}}}}}}}}};
    HttpClient http;
};

// The repeated level parameter tells the two query fields apart: query holds decoded values and
// keeps the first, "a b" and not "2", while rawQuery keeps the text as it was sent. Header names
// are logged in lower case, and hex spells the body bytes, 7b being the opening brace.
TEST_F(HttpDevices, LogRequestLineHeadersAndBody) {
    ASSERT_TRUE(home.start());
    HttpClient::Answer answer =
        http.send("POST", url("plain", "/cmd/set?level=a%20b&x=%26y&level=2"), "{\"on\":true}",
                  {{"Content-Type", "application/json"}, {"X-Panel", "salon"}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "done");

    std::vector<json> lines = home.received("plain");
    ASSERT_EQ(lines.size(), 1u);
    const json& line = lines[0];
    EXPECT_EQ(line["method"], "POST");
    EXPECT_EQ(line["path"], "/cmd/set");
    EXPECT_EQ(line["query"], (json{{"level", "a b"}, {"x", "&y"}}));
    EXPECT_EQ(line["rawQuery"], "level=a%20b&x=%26y&level=2");
    EXPECT_EQ(line["headers"]["content-type"], "application/json");
    EXPECT_EQ(line["headers"]["x-panel"], "salon");
    EXPECT_EQ(line["body"], "{\"on\":true}");
    EXPECT_EQ(line["hex"], "7b226f6e223a747275657d");
    EXPECT_EQ(line["status"], 200);
}

// The configured query asks for id=12 alone, so the extra type=cmd does not prevent a match.
// Another id or another path still gets status 200, but with the body OK.
TEST_F(HttpDevices, BrightnessReadAnswersTheStateBodyOnlyForItsPathAndQuery) {
    ASSERT_TRUE(home.start());
    struct Case {
        QString pathAndQuery;
        QByteArray body;
    } cases[] = {
        {"/core/api/jeeApi.php?type=cmd&id=12", "57"},
        {"/core/api/jeeApi.php?type=cmd&id=13", "OK"},
        {"/core/api/other.php?id=12", "OK"},
    };
    for (const Case& c : cases) {
        HttpClient::Answer answer = http.send("GET", url("jeedom", c.pathAndQuery));
        EXPECT_EQ(answer.status, 200) << c.pathAndQuery.toStdString();
        EXPECT_EQ(answer.body, c.body) << c.pathAndQuery.toStdString();
    }
}

// One request is sent per case, so exactly three log lines mean that neither 401 made the client
// send a second request by itself.
TEST_F(HttpDevices, BasicAuthorizationIsCheckedAndNeverAskedTwice) {
    ASSERT_TRUE(home.start());
    QByteArray right = "Basic " + QByteArray("salon:p&ss:w").toBase64();
    struct Case {
        QList<QPair<QByteArray, QByteArray>> headers;
        int status;
    } cases[] = {
        {{}, 401},
        {{{"Authorization", "Basic " + QByteArray("salon:wrong").toBase64()}}, 401},
        {{{"Authorization", right}}, 200},
    };
    for (const Case& c : cases) EXPECT_EQ(http.send("GET", url("guarded", "/on"), {}, c.headers).status, c.status);
    std::vector<json> lines = home.received("guarded");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["authorized"], false);
    EXPECT_EQ(lines[2]["authorized"], true);
    EXPECT_EQ(lines[2]["headers"]["authorization"], right.toStdString());
}

class HueBridgeTest : public ::testing::Test {
protected:
    // The parse is told not to throw, so an answer that is not JSON comes back as a discarded
    // value.
    json get(const QString& path) {
        HttpClient::Answer answer = http.send("GET", url(path));
        EXPECT_EQ(answer.status, 200);
        return json::parse(answer.body.toStdString(), nullptr, false);
    }
    // The bridge reports refusals inside the body, so status 200 is expected here even for a
    // request that it refuses.
    json put(const QString& path, const QByteArray& body) {
        HttpClient::Answer answer = http.send("PUT", url(path), body, {{"Content-Type", "application/json"}});
        EXPECT_EQ(answer.status, 200);
        return json::parse(answer.body.toStdString(), nullptr, false);
    }
    QString url(const QString& path) { return HttpClient::urlOf(home.host("hue"), home.port("hue"), path); }

    HomesimProcess home{json{{"devices",
                          {{"hue",
                            {{"kind", "hue"},
                             {"user", "demo-user"},
                             {"lights", {{"1", {{"bri", 254}}}, {"2", {{"on", false}, {"bri", 10}}}}}}}}}}};
    HttpClient http;
};

TEST_F(HueBridgeTest, GetAnswersTheLightStateAndPutAppliesIt) {
    ASSERT_TRUE(home.start());
    EXPECT_EQ(get("/api/demo-user/lights/1")["state"]["bri"], 254);

    json results = put("/api/demo-user/lights/1/state", "{\"bri\":204,\"on\":false}");
    EXPECT_EQ(results, json::parse(R"([{"success":{"/lights/1/state/bri":204}},
                                       {"success":{"/lights/1/state/on":false}}])"));
    json light = get("/api/demo-user/lights/1");
    EXPECT_EQ(light["state"]["bri"], 204);
    EXPECT_EQ(light["state"]["on"], false);
    // Light 2 keeps its configured 10, so the PUT touched light 1 alone.
    EXPECT_EQ(get("/api/demo-user/lights")["2"]["state"]["bri"], 10);

    std::vector<json> lines = home.received("hue");
    // The requests were get, put, get, get, which puts the PUT at index 1.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1]["method"], "PUT");
    EXPECT_EQ(lines[1]["body"], "{\"bri\":204,\"on\":false}");
    EXPECT_EQ(lines[1]["applied"], (json{{"bri", 204}, {"on", false}}));
}

// Group 0 is every light of the bridge, as on a real one.
TEST_F(HueBridgeTest, GroupZeroActionAppliesToEveryLight) {
    ASSERT_TRUE(home.start());
    EXPECT_EQ(get("/api/demo-user/groups/0")["lights"], json::parse(R"(["1","2"])"));

    // Each parameter is judged on its own: hue is not available and gets error 6, while on and bri
    // are still applied. The entries come back in key order (bri, hue, on), not in the order sent.
    json results = put("/api/demo-user/groups/0/action", "{\"on\":true,\"bri\":77,\"hue\":5}");
    EXPECT_EQ(results, json::parse(R"([{"success":{"/groups/0/action/bri":77}},
                                       {"error":{"type":6,"address":"/groups/0/action/hue",
                                                 "description":"parameter, hue, not available"}},
                                       {"success":{"/groups/0/action/on":true}}])"));
    json lights = get("/api/demo-user/lights");
    for (const char* id : {"1", "2"}) {
        EXPECT_EQ(lights[id]["state"]["on"], true) << id;
        EXPECT_EQ(lights[id]["state"]["bri"], 77) << id;
    }
    std::vector<json> lines = home.received("hue");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["group"], "0");
    EXPECT_EQ(lines[1]["applied"], (json{{"bri", 77}, {"on", true}}));

    // These requests go through http.send rather than put(), so only the error type in the body is
    // checked and not the status.
    struct Case {
        const char* method;
        const char* path;
        int errorType;
    } refused[] = {
        {"PUT", "/api/demo-user/groups/1/action", 3},
        {"PUT", "/api/demo-user/groups/0", 4},
        {"PUT", "/api/someone-else/groups/0/action", 1},
    };
    for (const Case& c : refused) {
        HttpClient::Answer answer = http.send(c.method, url(c.path), "{\"on\":false}", {{"Content-Type", "application/json"}});
        json body = json::parse(answer.body.toStdString(), nullptr, false);
        ASSERT_TRUE(body.is_array() && !body.empty()) << c.path;
        EXPECT_EQ(body[0]["error"]["type"], c.errorType) << c.path;
    }
    // The refused requests all ask for on=false, so a light that is still on shows that they did
    // not change it.
    EXPECT_EQ(get("/api/demo-user/lights/2")["state"]["on"], true);
}

// Brightness values of 264, -50 and 204.5 each give error 7, a body that is not JSON gives 2, an
// unknown user 1 and an unknown light 3. The last read finds the configured 254, so not even a
// rounded 204 was stored.
TEST_F(HueBridgeTest, RefusesWhatABridgeRefusesWithoutChangingTheLight) {
    ASSERT_TRUE(home.start());
    struct Case {
        const char* path;
        QByteArray body;
        int errorType;
    } cases[] = {
        {"/api/demo-user/lights/1/state", "{\"bri\":264}", 7},
        {"/api/demo-user/lights/1/state", "{\"bri\":-50}", 7},
        {"/api/demo-user/lights/1/state", "{\"bri\":204.5}", 7},
        {"/api/demo-user/lights/1/state", "not json", 2},
        {"/api/someone-else/lights/1/state", "{\"bri\":5}", 1},
        {"/api/demo-user/lights/9/state", "{\"bri\":5}", 3},
    };
    for (const Case& c : cases) {
        json results = put(c.path, c.body);
        ASSERT_TRUE(results.is_array() && !results.empty()) << c.body.toStdString();
        EXPECT_EQ(results[0]["error"]["type"], c.errorType) << c.body.toStdString();
    }
    EXPECT_EQ(get("/api/demo-user/lights/1")["state"]["bri"], 254);
}

} // namespace
} // namespace pupitre::test
