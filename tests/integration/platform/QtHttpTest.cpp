#include "LoopbackHttpServer.h"
#include "support/WaitUntil.h"
#include "platform/qt/QtHttp.h"
#include "service/DownloadCheck.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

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

// Writes the head, then body bytes as fast as the client takes them, until it goes away or the
// cap is reached; counts what it wrote.
void streamAnswer(QTcpSocket& socket, const QByteArray& head, std::shared_ptr<qint64> sent, qint64 cap) {
    static const QByteArray chunk(256 * 1024, 'x');
    socket.write(head);
    auto more = [&socket, sent, cap] {
        while (socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() < 4 * chunk.size() &&
               *sent < cap) {
            socket.write(chunk);
            *sent += chunk.size();
        }
        if (*sent >= cap) socket.disconnectFromHost();
    };
    QObject::connect(&socket, &QIODevice::bytesWritten, &socket, more);
    more();
}

struct OversizeCase {
    const char* name;
    QByteArray head;
    bool wantBytes;
    bool atMostOnce;
};

// An answer past its bound fails as a network error as soon as that is known: an announced
// length at once, a stream without one when the bound is passed. The client holds no more than
// the bound, so the server is cut off long before it is done.
TEST_F(QtHttpTest, AnswerPastItsBoundFailsWithoutHoldingIt) {
    const QByteArray announced = "HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n";
    const QByteArray unannounced = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const OversizeCase cases[] = {
        {"5 GB announced, document", announced, false, false},
        {"5 GB announced, picture", announced, true, false},
        {"stream without a length, document", unannounced, false, false},
        {"stream without a length, picture", unannounced, true, false},
        {"5 GB announced, sent at most once", announced, false, true},
        {"stream without a length, sent at most once", unannounced, false, true},
    };
    constexpr qint64 cap = 1ll << 30;
    for (const OversizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto sent = std::make_shared<qint64>(0);
        server.handle("/huge", [&, sent](QTcpSocket& socket) { streamAnswer(socket, c.head, sent, cap); });
        HttpRequest request = get(server.url("/huge"));
        request.wantBytes = c.wantBytes;
        request.maxBytes = c.wantBytes ? HttpRequest::PictureLimit : HttpRequest::DocumentLimit;
        request.atMostOnce = c.atMostOnce;
        const HttpResult r = exchange(request);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "answer larger than " + std::to_string(request.maxBytes) + " bytes");
        EXPECT_TRUE(r.body.empty());
        EXPECT_LT(*sent, request.maxBytes + (64ll << 20)) << "the client went on reading";
    }
}

// The idle timeout counts silence, not the whole exchange: an answer that keeps coming, slowly,
// for longer than the timeout arrives whole, with its progress told on the way.
TEST_F(QtHttpTest, IdleTimeoutRestartsWhileBytesKeepComing) {
    for (bool once : {false, true}) {
        SCOPED_TRACE(once ? "sent at most once" : "access manager");
        server.handle("/slow", [](QTcpSocket& socket) {
            socket.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
            auto* timer = new QTimer(&socket);
            auto left = std::make_shared<int>(10);
            QObject::connect(timer, &QTimer::timeout, &socket, [&socket, timer, left] {
                socket.write("a");
                if (--*left == 0) timer->stop();
            });
            timer->start(80);
        });
        HttpRequest request = get(server.url("/slow"));
        request.idleTimeoutMs = 300;
        request.atMostOnce = once;
        std::vector<std::pair<std::int64_t, std::int64_t>> progress;
        request.progress = [&](std::int64_t received, std::int64_t total) { progress.emplace_back(received, total); };
        const HttpResult r = exchange(request);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.body, "aaaaaaaaaa");
        ASSERT_GE(progress.size(), 3u);
        EXPECT_EQ(progress.back(), std::make_pair(std::int64_t(10), std::int64_t(10)));
    }
}

// A device that takes the request and closes without answering may have applied the command:
// a request sent at most once fails then, and the device has seen it once, whatever the method.
TEST_F(QtHttpTest, ARequestSentAtMostOnceIsNotSentAgainWhenThePeerClosesFirst) {
    server.handle("/toggle", [](QTcpSocket& socket) { socket.disconnectFromHost(); });
    for (const char* method : {"GET", "POST", "PUT"}) {
        SCOPED_TRACE(method);
        const std::size_t before = server.received().size();
        HttpRequest request = get(server.url("/toggle"));
        request.method = method;
        if (std::string(method) != "GET") request.body = "{\"volume\":\"+5\"}";
        request.atMostOnce = true;
        const HttpResult r = exchange(request);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "connection closed by the server");
        settle(std::chrono::milliseconds(200));
        EXPECT_EQ(server.received().size(), before + 1);
    }
}

TEST_F(QtHttpTest, ARequestSentAtMostOnceCarriesWhatTheAccessManagerWould) {
    server.answer("/api/x", LoopbackHttpServer::response(201, "Created", "{\"ok\":1}"));
    HttpRequest request = get(QStringLiteral("http://hue:s%C3%A9same@127.0.0.1:%1/api/x?a=b%20c").arg(server.port()));
    request.method = "PUT";
    request.body = "{\"bri\":128}";
    request.headers = {{"Content-Type", "application/json"}};
    request.atMostOnce = true;
    const HttpResult r = exchange(request);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, "{\"ok\":1}");
    ASSERT_EQ(server.received().size(), 1u);
    const auto& got = server.received()[0];
    EXPECT_EQ(got.method, "PUT");
    EXPECT_EQ(got.target, "/api/x?a=b%20c");
    EXPECT_EQ(got.body, "{\"bri\":128}");
    EXPECT_EQ(got.header("Content-Type"), "application/json");
    EXPECT_EQ(got.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    EXPECT_EQ(got.header("Authorization"), "Basic " + QByteArray("hue:s\xc3\xa9same").toBase64());

    const HttpResult refused = exchange([&] {
        HttpRequest r2 = get(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort()));
        r2.atMostOnce = true;
        return r2;
    }());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "connection refused");

    server.answer("/broken", LoopbackHttpServer::response(500, "Internal Server Error", "bad"));
    HttpRequest broken = get(server.url("/broken"));
    broken.atMostOnce = true;
    const HttpResult failed = exchange(broken);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, "bad");

    HttpRequest silent = get(server.url("/silent"));
    silent.atMostOnce = true;
    silent.idleTimeoutMs = 200;
    EXPECT_EQ(exchange(silent).error, "no data within the idle timeout");
}

// A download whose connection drops in the middle of a file never passes for whole.
TEST_F(QtHttpTest, AConnectionDroppedMidAnswerIsNeverAWholeFile) {
    server.handle("/cut", [](QTcpSocket& socket) {
        socket.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<Doc/>");
        socket.flush();
        socket.abort();
    });
    for (bool once : {false, true}) {
        SCOPED_TRACE(once ? "sent at most once" : "access manager");
        HttpRequest request = get(server.url("/cut"));
        request.atMostOnce = once;
        const HttpResult r = exchange(request);
        EXPECT_FALSE(DownloadCheck::problem("xml", r).empty()) << r.ok << " " << r.body;
    }
}

TEST(QtHttpLifetime, ClosingTheClientGivesEveryPendingRequestItsOneCallback) {
    LoopbackHttpServer server;
    auto http = std::make_unique<QtHttp>();
    std::vector<HttpResult> silent, refused;
    HttpRequest request;
    request.url = server.url("/silent").toStdString();
    http->send(request, [&](const HttpResult& r) { silent.push_back(r); });
    request.atMostOnce = true;
    http->send(request, [&](const HttpResult& r) { silent.push_back(r); });
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 2; }));
    request.atMostOnce = false;
    request.url = "file:///etc/hostname"; // its failure is still queued when the client goes
    http->send(request, [&](const HttpResult& r) { refused.push_back(r); });

    http.reset();
    settle();

    ASSERT_EQ(silent.size(), 2u);
    EXPECT_FALSE(silent[0].ok);
    EXPECT_FALSE(silent[1].ok);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_FALSE(refused[0].ok);
}

} // namespace
} // namespace pupitre::test
