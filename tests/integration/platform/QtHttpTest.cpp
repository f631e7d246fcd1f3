#include "LoopbackHttpServer.h"
#include "support/WaitUntil.h"
#include "platform/qt/QtHttp.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pupitre::test {
namespace {

class QtHttpTest : public ::testing::Test {
protected:
    // Sends and waits for the answer; fails the test unless exactly one callback comes.
    HttpResult exchange(HttpRequest request) {
        auto results = std::make_shared<std::vector<HttpResult>>();
        http.send(std::move(request), [results](const HttpResult& r) { results->push_back(r); });
        EXPECT_TRUE(results->empty()) << "the callback ran during send";
        EXPECT_TRUE(waitUntil([&] { return !results->empty(); }));
        settle(std::chrono::milliseconds(50));
        EXPECT_EQ(results->size(), 1u);
        return results->empty() ? HttpResult{} : results->front();
    }

    static HttpRequest get(const QString& url) {
        HttpRequest r;
        r.url = url.toStdString();
        return r;
    }

    static quint16 closedPort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort(); // free again once probe goes
    }

    LoopbackHttpServer server;
    QtHttp http;
};

TEST_F(QtHttpTest, AnswerGivesStatusAndTheExactBytes) {
    const QByteArray bytes("<doc>\xc3\xa9\x00\xff</doc>", 15);
    server.answer("/doc", LoopbackHttpServer::response(200, "OK", bytes, "Content-Type: text/xml\r\n"));
    HttpRequest request = get(server.url("/doc?Cmde=getXML&var=1"));
    request.headers = {{"X-Panel", "salon"}};
    request.wantBytes = true;

    const HttpResult r = exchange(request);

    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, std::string(bytes.constData(), std::size_t(bytes.size())));
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].method, "GET");
    EXPECT_EQ(server.received()[0].target, "/doc?Cmde=getXML&var=1");
    EXPECT_EQ(server.received()[0].header("X-Panel"), "salon");
}

TEST_F(QtHttpTest, MethodAndBodyReachTheServer) {
    struct Case {
        const char* method;
        const char* body;
    };
    const Case cases[] = {{"POST", "{\"on\":true}"}, {"PUT", "{\"bri\":128}"}, {"DELETE", ""}, {"GET", ""}};
    server.answer("/api", LoopbackHttpServer::response(200, "OK", "[]"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        HttpRequest request = get(server.url("/api"));
        request.method = c.method;
        request.body = c.body;
        request.headers = {{"Content-Type", "application/json"}};
        EXPECT_TRUE(exchange(request).ok);
        ASSERT_FALSE(server.received().empty());
        EXPECT_EQ(server.received().back().method, c.method);
        EXPECT_EQ(server.received().back().body, c.body);
    }
}

TEST_F(QtHttpTest, ErrorStatusIsAFailureThatKeepsStatusAndBody) {
    server.answer("/broken", LoopbackHttpServer::response(500, "Internal Server Error", "<Msg>MsgErr</Msg>"));

    const HttpResult r = exchange(get(server.url("/broken?Pseudo=anne&MDP=s3cr3t")));

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "<Msg>MsgErr</Msg>");
    EXPECT_FALSE(r.error.empty());
    // The URL carries the member's password; a failure description is shown and logged.
    EXPECT_EQ(r.error.find("s3cr3t"), std::string::npos) << r.error;
}

TEST_F(QtHttpTest, RefusedConnectionIsAFailureWithoutStatus) {
    const HttpResult r = exchange(get(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort())));

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

std::vector<std::string> warningsSeen;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) warningsSeen.push_back(text.toStdString());
}

TEST_F(QtHttpTest, IdleTimeoutEndsARequestTheServerNeverAnswers) {
    HttpRequest request = get(server.url("/silent"));
    request.idleTimeoutMs = 200;

    warningsSeen.clear();
    QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    const HttpResult r = exchange(request);
    qInstallMessageHandler(previous);

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, "no data within the idle timeout");
    EXPECT_EQ(server.received().size(), 1u);
    // Reading the aborted reply would print "QIODevice::read (QNetworkReplyHttpImpl): device not open".
    EXPECT_TRUE(warningsSeen.empty()) << warningsSeen.front();
}

TEST_F(QtHttpTest, BasicChallengeIsNotAnswered) {
    server.answer("/private", LoopbackHttpServer::response(401, "Unauthorized", "denied",
                                                           "WWW-Authenticate: Basic realm=\"home\"\r\n"));

    const HttpResult r = exchange(get(server.url("/private")));

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 401);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_FALSE(server.received()[0].hasHeader("Authorization"));
}

TEST_F(QtHttpTest, RedirectIsFollowedOnlyWithinTheSameOrigin) {
    LoopbackHttpServer elsewhere;
    elsewhere.answer("/doc", LoopbackHttpServer::response(200, "OK", "elsewhere"));
    server.answer("/doc", LoopbackHttpServer::response(200, "OK", "here"));
    server.answer("/moved", LoopbackHttpServer::response(302, "Found", "", "Location: /doc\r\n"));
    server.answer("/away", LoopbackHttpServer::response(
                               302, "Found", "", "Location: " + elsewhere.url("/doc").toUtf8() + "\r\n"));

    const HttpResult same = exchange(get(server.url("/moved")));
    EXPECT_TRUE(same.ok) << same.error;
    EXPECT_EQ(same.body, "here");

    const HttpResult away = exchange(get(server.url("/away")));
    EXPECT_FALSE(away.ok);
    EXPECT_TRUE(elsewhere.received().empty());
}

TEST_F(QtHttpTest, UnsafeRequestsFailWithoutBeingSent) {
    struct Case {
        const char* what;
        std::string url;
        std::string method;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    const std::string here = server.url("/doc").toStdString();
    const Case cases[] = {
        {"local file URL", "file:///etc/hostname", "GET", {}},
        {"other scheme", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/doc", "GET", {}},
        {"method with a request line", here, "GET /other HTTP/1.1\r\nX-A:", {}},
        {"header value with a line break", here, "GET", {{"X-Name", "a\r\nX-Injected: 1"}}},
        {"header name with a space", here, "GET", {{"X Name", "a"}}},
    };
    server.answer("/doc", LoopbackHttpServer::response(200, "OK", "here"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest request;
        request.url = c.url;
        request.method = c.method;
        request.headers = c.headers;
        const HttpResult r = exchange(request);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.body.empty());
    }
    EXPECT_TRUE(server.received().empty());
}

TEST(QtHttpLifetime, ClosingTheClientGivesEveryPendingRequestItsOneCallback) {
    LoopbackHttpServer server;
    auto http = std::make_unique<QtHttp>();
    std::vector<HttpResult> silent, refused;
    HttpRequest request;
    request.url = server.url("/silent").toStdString();
    http->send(request, [&](const HttpResult& r) { silent.push_back(r); });
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 1; }));
    request.url = "file:///etc/hostname"; // its failure is still queued when the client goes
    http->send(request, [&](const HttpResult& r) { refused.push_back(r); });

    http.reset();
    settle();

    ASSERT_EQ(silent.size(), 1u);
    EXPECT_FALSE(silent[0].ok);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_FALSE(refused[0].ok);
}

} // namespace
} // namespace pupitre::test
