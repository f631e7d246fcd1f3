// What no client can do to the service: lying sizes, oversized or slow requests, held
// connections, floods of sign-in checks. Each gets a refusal or a close while a well-behaved
// client at the same moment is answered, and SIGTERM stops the service at once.
#include "service/RawConnection.h"
#include "service/ServiceFixture.h"

#include "support/WaitUntil.h"

#include "HttpLimits.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QFile>

#include <vector>

namespace pupitre::test {
namespace {

using namespace std::chrono_literals;

QByteArray request(const QByteArray& target, const QByteArray& fields = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
}

class ServiceLimits : public ServiceFixture {
protected:
    static constexpr int MaxConnections = 40;
    QStringList serviceOptions() const override { return {"--max-connections", QString::number(MaxConnections)}; }

    // A well-behaved panel at the same moment: the catalogue and a signed-in read.
    void expectServed() {
        EXPECT_EQ(get("msg.xml").status, 200);
        pugi::xml_document rooms;
        read(ServiceClient::call("Salle.php", "fgetAll"), rooms);
    }
    std::vector<std::unique_ptr<RawConnection>> holdConnections(int count) {
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int i = 0; i < count; ++i) {
            held.push_back(std::make_unique<RawConnection>(service.baseUrl()));
            held.back()->send("GET /app/msg.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n"); // never finished
        }
        return held;
    }
};

TEST_P(ServiceLimits, LyingOrOversizedRequestsAreRefusedAndClosed) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Content-Length past any buffer", request("/app/msg.xml", "Content-Length: 9223372036854775807\r\n")},
        {"Content-Length past 64 bits", request("/app/msg.xml", "Content-Length: 18446744073709551616\r\n")},
        {"negative Content-Length", request("/app/msg.xml", "Content-Length: -1\r\n")},
        {"a body over the limit, announced only", request("/app/msg.xml", "Content-Length: 1000000\r\n")},
        {"fields over the limit", request("/app/msg.xml", "X-Pad: " + QByteArray(17 * 1024, 'a') + "\r\n")},
        {"fields and body over the limit together",
         request("/app/msg.xml", "X-Pad: " + QByteArray(10 * 1024, 'a') + "\r\nContent-Length: 8192\r\n") +
             QByteArray(8192, 'b')},
        {"a body of unknown length", request("/app/msg.xml", "Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n0\r\n\r\n"},
    };
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (const Case& c : cases) {
        connections.push_back(std::make_unique<RawConnection>(service.baseUrl()));
        connections.back()->send(c.bytes);
    }
    expectServed();
    for (std::size_t i = 0; i < connections.size(); ++i) {
        RawConnection::Reply reply = connections[i]->next(5s);
        EXPECT_EQ(reply.status, 400) << cases[i].what;
        EXPECT_TRUE(reply.head.contains("Connection: close")) << cases[i].what;
        EXPECT_TRUE(connections[i]->waitClosed(5s)) << cases[i].what;
    }
    expectServed();
    EXPECT_LT(service.memoryKiB("VmRSS"), 256 * 1024) << "nothing announced was buffered";
}

TEST_P(ServiceLimits, ABodyOnAGetIsReadAndIgnored) {
    RawConnection connection(service.baseUrl());
    connection.send(request("/app/msg.xml", "Content-Length: 10\r\n") + "0123456789" + request("/app/msg.xml"));
    RawConnection::Reply first = connection.next();
    RawConnection::Reply second = connection.next();
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(second.status, 200) << "the body is not taken for the next request";
    EXPECT_EQ(first.body, second.body);
    EXPECT_FALSE(connection.closed());
}

TEST_P(ServiceLimits, ASlowSenderIsClosedAtTheRequestDeadline) {
    const QByteArray whole = request("/app/msg.xml", "User-Agent: one byte at a time, ten a second\r\n");
    RawConnection slow(service.baseUrl());
    qsizetype sent = 0;
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        if (sent < whole.size()) slow.send(whole.mid(sent++, 1));
    });
    QElapsedTimer clock;
    clock.start();
    trickle.start(100);
    expectServed();
    const std::chrono::milliseconds deadline = service::HttpLimits{}.requestDeadline;
    ASSERT_TRUE(slow.waitClosed(3 * deadline));
    trickle.stop();
    // A load that slows the trickle only makes the close come later and with fewer bytes.
    EXPECT_GE(clock.elapsed(), deadline.count() * 6 / 10) << "closed before its deadline";
    EXPECT_LT(sent, whole.size()) << "each byte must not restart the wait";
    EXPECT_TRUE(slow.received().isEmpty()) << "closed unanswered";
    expectServed();
}

TEST_P(ServiceLimits, HeldConnectionsAreBoundedInCountAndTime) {
    // The process's own descriptors (log, listener, a few for each serving thread's loop).
    const int own = service.openDescriptors();
    auto held = holdConnections(2 * MaxConnections);
    expectServed();
    EXPECT_LE(service.openDescriptors(), own + MaxConnections + 8) << "open connections beyond the cap";
    // Each still-held request ends at its deadline.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& connection : held)
                if (!connection->closed()) return false;
            return true;
        },
        12s));
    for (const auto& connection : held) EXPECT_TRUE(connection->received().isEmpty());
    expectServed();
}

TEST_P(ServiceLimits, SigtermDuringHeldConnectionsStopsAtOnce) {
    auto held = holdConnections(MaxConnections - 5);
    RawConnection idle(service.baseUrl());
    idle.send(request("/app/msg.xml"));
    ASSERT_EQ(idle.next().status, 200); // now waiting, kept alive, for a next request
    // Stopped by itself (a service that has to be killed gives -1), and without waiting out the
    // held requests' deadline.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(service.stop(), 0);
    EXPECT_LT(clock.elapsed(), service::HttpLimits{}.requestDeadline.count());
}

// Few places, so that clients which never read can fill every one of them.
class ServiceFewPlaces : public ServiceLimits {
protected:
    QStringList serviceOptions() const override { return {"--max-connections", "8"}; }
    // Until every place has written all it can: the kernel holds answers of the service that
    // their clients never take, on as many of its connections as it has places, and the
    // service has gone quiet (its store workers may still be answering what was read before).
    void waitForBackedUpPlaces(int places) {
        EXPECT_TRUE(waitUntil([&] { return backedUpConnections() >= places; }, 20s))
            << backedUpConnections() << " connections backed up";
        qsizetype lines = -1;
        QElapsedTimer sinceRead, sinceChange;
        sinceRead.start();
        sinceChange.start();
        waitUntil(
            [&] {
                if (sinceRead.elapsed() < 100) return false;
                sinceRead.restart();
                qsizetype now = service.logText().count('\n');
                if (now != lines) sinceChange.restart();
                lines = now;
                return sinceChange.elapsed() >= 500;
            },
            20s);
    }
    // The service's established connections with bytes in their send queue (/proc/net/tcp:
    // local address, remote address, state, "tx_queue:rx_queue", in hexadecimal).
    int backedUpConnections() const {
        QFile table("/proc/net/tcp");
        if (!table.open(QIODevice::ReadOnly)) return 0;
        const QByteArray port = QByteArray::number(QUrl(service.baseUrl()).port(), 16).toUpper().rightJustified(4, '0');
        int count = 0;
        for (const QByteArray& line : table.readAll().split('\n')) {
            QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 5 || !fields[1].endsWith(":" + port) || fields[3] != "01") continue;
            if (fields[4].split(':').value(0).toLongLong(nullptr, 16) > 0) ++count;
        }
        return count;
    }
};

TEST_P(ServiceFewPlaces, ClientsThatNeverTakeTheirAnswersDoNotLockOthersOut) {
    const int own = service.openDescriptors();
    QByteArray pipeline;
    for (int i = 0; i < 2000; ++i) pipeline += request("/app/msg.xml");
    std::vector<std::unique_ptr<RawConnection>> deaf;
    for (int i = 0; i < 12; ++i) {
        deaf.push_back(std::make_unique<RawConnection>(service.baseUrl(), false));
        deaf.back()->send(pipeline);
    }
    waitForBackedUpPlaces(8); // every place now waits for a client to take its answer
    expectServed();
    // The process's own, the places, a margin, and the database connections (4 by default)
    // that the store's workers may all hold at once.
    int storeConnections = service.backend() == Backend::Postgres ? 4 : 0;
    EXPECT_LE(service.openDescriptors(), own + 8 + 8 + storeConnections);
}

// One worker and one place in the queue: a burst of fresh identities fills it at once.
class ServiceCheckQueue : public ServiceFixture {
protected:
    QStringList serviceOptions() const override { return {"--check-workers", "1", "--check-queue", "1"}; }
};

TEST_P(ServiceCheckQueue, PanelsStartingTogetherShareOneCheck) {
    std::vector<std::unique_ptr<RawConnection>> panels;
    for (int i = 0; i < 8; ++i) {
        panels.push_back(std::make_unique<RawConnection>(service.baseUrl()));
        panels.back()->send(request("/app/" + ServiceClient::call("Salle.php", "fgetAll").toUtf8()));
    }
    for (const auto& panel : panels) {
        RawConnection::Reply reply = panel->next();
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.body.contains("<Salle>"));
    }
}

TEST_P(ServiceCheckQueue, AFullQueueAnswers503AtOnceAndCheckedMembersAreStillServed) {
    pugi::xml_document rooms;
    read(ServiceClient::call("Salle.php", "fgetAll"), rooms); // the demo identity is checked once
    std::vector<std::unique_ptr<RawConnection>> guesses;
    for (int i = 0; i < 12; ++i) {
        ServiceClient::Identity guess;
        guess.password = "guess-" + QString::number(i);
        guesses.push_back(std::make_unique<RawConnection>(service.baseUrl()));
        guesses.back()->send(request("/app/" + ServiceClient::call("Salle.php", "fgetAll", {}, guess).toUtf8()));
    }
    RawConnection member(service.baseUrl());
    member.send(request("/app/" + ServiceClient::call("Salle.php", "fgetAll").toUtf8()));
    RawConnection::Reply served = member.next();
    EXPECT_EQ(served.status, 200);
    EXPECT_TRUE(served.body.contains("<Salle>")) << served.body.toStdString();

    int busy = 0;
    for (const auto& guess : guesses) {
        RawConnection::Reply reply = guess->next();
        if (reply.status == 503) {
            ++busy;
            EXPECT_TRUE(reply.head.contains("\r\nRetry-After: 1\r\n")) << reply.head.toStdString();
        } else {
            EXPECT_EQ(reply.status, 200);
            EXPECT_TRUE(reply.body.contains("MsgErrIdentification"));
        }
    }
    EXPECT_GE(busy, 5);
    // Once the burst is over, a new identity is checked again.
    ServiceClient::Identity late;
    late.password = "guess-late";
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("Salle.php", "fgetAll", {}, late))), "MsgErrIdentification");
}

PUPITRE_FOR_EACH_STORE(ServiceLimits);
PUPITRE_FOR_EACH_STORE(ServiceFewPlaces);
PUPITRE_FOR_EACH_STORE(ServiceCheckQueue);

} // namespace
} // namespace pupitre::test
