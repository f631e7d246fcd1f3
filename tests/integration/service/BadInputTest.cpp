// Bad input and broken data: clear answers, a log that says why, and a service that keeps
// running. The request log never holds the password.
#include "service/RawConnection.h"
#include "service/ServiceFixture.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QJsonObject>

namespace pupitre::test {
namespace {

// Names the suite for TEST_P, while the service, its client and the request helpers come from the
// fixture.
class ServiceBadInput : public ServiceFixture {};

TEST_P(ServiceBadInput, UnknownEndpointsAndCommandsGetACatalogueKey) {
    // An unknown endpoint, an unknown command, an empty command and no command at all.
    for (const char* request : {"Nothing.php?Cmde=getAll", "Salle.php?Cmde=fdeleteAll", "Salle.php?Cmde=", "Salle.php?"}) {
        ServiceClient::Reply reply = get(QString(request) + ServiceClient::identity() + "&var=1");
        // Application errors travel in the body as a Msg key under status 200. The two requests at
        // the end of this test, for a missing file and for a path outside /app, get a plain 404
        // instead.
        EXPECT_EQ(reply.status, 200) << request;
        EXPECT_EQ(ServiceClient::messageOf(reply), "MsgErrRequete") << request;
    }
    EXPECT_EQ(get("nothing.xml").status, 404);
    EXPECT_EQ(client->rawGet("/other/Salle.php").status, 404);
}

TEST_P(ServiceBadInput, OversizedRequestsAreRefused) {
    // Both sizes are refused while the 8 KiB request below passes, so the limit lies somewhere
    // between 8 and 17 KiB.
    for (int size : {17 * 1024, 200 * 1024}) {
        QString padding(size, 'a');
        ServiceClient::Reply reply = get(ServiceClient::call("Salle.php", "fgetAll", {{"x", padding}}));
        EXPECT_EQ(reply.status, 400) << size;
    }
    // The same call with the same extra key succeeds, which shows that size alone caused the
    // refusals above.
    EXPECT_EQ(get(ServiceClient::call("Salle.php", "fgetAll", {{"x", QString(8 * 1024, 'a')}})).status, 200);
    EXPECT_TRUE(service.running());
}

TEST_P(ServiceBadInput, MalformedQueriesAreRefused) {
    QByteArray identity = ServiceClient::identity().toUtf8();
    // Broken escapes are tried in a value (no hex digits, then only one) and in the path itself.
    for (const QByteArray& target : {QByteArray("/app/Salle.php?Cmde=fgetAll&x=%zz") + identity,
                                     QByteArray("/app/Salle.php?Cmde=fgetAll&x=%4") + identity,
                                     QByteArray("/app/Salle.php?Cmde=fgetAll") + identity + "&KMembre=1001",
                                     QByteArray("/app/Sal%le.php?Cmde=fgetAll") + identity}) {
        EXPECT_EQ(client->rawGet(target).status, 400) << target.toStdString();
    }
    // Escapes are decoded exactly once: "%2541" is the text "%41", never "A".
    pugi::xml_document document;
    // "%2534" decoded once is the text "%34", which is no category and is refused. Decoded twice
    // it would become "4" and could pass as a number.
    ServiceClient::Reply reply = client->rawGet("/app/Membre.php?Cmde=fgetDestCompatible&KCategorie=%2534" + identity);
    EXPECT_EQ(ServiceClient::messageOf(reply), "MsgErrRequete");
}

TEST_P(ServiceBadInput, PathsOutsideThePreparedFilesAreNotServed) {
    // The same climb out of a folder with plain dots, with encoded slashes (%2F), with encoded
    // dots (%2E) and with an encoded backslash (%5C). The check therefore has to hold for the
    // decoded path.
    for (const QByteArray& target : {QByteArray("/app/cfg/../1001/identite.xml"), QByteArray("/app/..%2F1001/identite.xml"),
                                     QByteArray("/app/cfg/x/..%2F..%2Fmsg.xml"), QByteArray("/app/%2E%2E/demo/msg.xml"),
                                     QByteArray("/app/1001%5Cidentite.xml")}) {
        ServiceClient::Reply reply = client->rawGet(target);
        EXPECT_EQ(reply.status, 404) << target.toStdString();
        // Encoded Argon2 hashes carry this name in their text, so finding it would mean that a
        // stored hash was sent out.
        EXPECT_FALSE(reply.body.contains("argon2")) << target.toStdString();
    }
}

TEST_P(ServiceBadInput, AMalformedDocumentAnswersAServerErrorAndTheLogNamesIt) {
    // Source and Sources are never closed, so the document cannot be parsed.
    ASSERT_TRUE(service.writeDataFile("1001/salles/1/sources.xml", "<Sources><Source><KElement>4</KElement>"));
    ServiceClient::Reply reply = get(ServiceClient::call("Membre.php", "fgetMesSources"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(ServiceClient::messageOf(reply), "MsgErrServeur");
    // The log writes its lines once the service has answered what was ready.
    EXPECT_TRUE(waitUntil([&] { return service.logText().contains("1001/salles/1/sources.xml"); }));
    // The rest of the member's data is still served, and so is the same file once fixed.
    pugi::xml_document rooms;
    read(ServiceClient::call("Salle.php", "fgetAll"), rooms);
    // No restart in between: the service has to notice the new content by itself. An empty message
    // means the answer carries no error.
    ASSERT_TRUE(service.writeDataFile("1001/salles/1/sources.xml", "<Sources/>"));
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("Membre.php", "fgetMesSources"))), "");
    EXPECT_TRUE(service.running());
}

TEST_P(ServiceBadInput, AnUnknownDevicePlaceholderIsABrokenDocument) {
    QByteArray devices = service.readDataFile("1001/emetteurs.xml");
    // Still well-formed XML; only the device name is unknown. The test needs {{addr:hue}} to be
    // present in the file, since replace would otherwise change nothing.
    ASSERT_TRUE(service.writeDataFile("1001/emetteurs.xml", devices.replace("{{addr:hue}}", "{{addr:nowhere}}")));
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("IRTrans.php", "getSome", {{"Type", "26"}}))), "MsgErrServeur");
    // The log writes its lines once the service has answered what was ready.
    EXPECT_TRUE(waitUntil([&] { return service.logText().contains("1001/emetteurs.xml"); }));
}

TEST_P(ServiceBadInput, TheLogHasOneJsonLinePerRequestAndNeverThePassword) {
    get(ServiceClient::call("Salle.php", "fgetAll"));
    // Four requests follow or precede this line: a good one, one with a wrong password, one whose
    // query cannot be parsed although it holds the password, and one too large. The password must
    // stay out of the log in each case.
    ServiceClient::Identity wrong;
    wrong.password = "not-the-password-42";
    get(ServiceClient::call("Salle.php", "fgetAll", {}, wrong));
    client->rawGet("/app/Salle.php?Cmde=fgetAll&MDP=demo-pupitre&x=%zz");
    get(ServiceClient::call("Salle.php", "fgetAll", {{"x", QString(20 * 1024, 'a')}}));
    // Stopping first means that the log is complete when it is read.
    ASSERT_EQ(service.stop(), 0) << "SIGTERM stops the service cleanly";

    QString log = service.logText();
    EXPECT_FALSE(log.contains("demo-pupitre"));
    EXPECT_FALSE(log.contains("not-the-password-42"));
    int requests = 0;
    for (const QString& line : log.split('\n', Qt::SkipEmptyParts)) {
        // Text that is not JSON parses to an empty object, so the assertion below catches a broken
        // line as well.
        QJsonObject entry = QJsonDocument::fromJson(line.toUtf8()).object();
        ASSERT_FALSE(entry.isEmpty()) << line.toStdString();
        EXPECT_TRUE(entry.contains("time"));
        // Lines without an endpoint are not about a request and are not counted.
        if (!entry.contains("endpoint")) continue;
        ++requests;
        QJsonObject keys = entry.value("keys").toObject();
        // The key may be absent from an entry, but where it appears its value must be masked.
        if (keys.contains("MDP")) {
            EXPECT_EQ(keys.value("MDP").toString(), "***");
        }
    }
    // A lower bound, as the log may hold requests other than the four sent here.
    EXPECT_GE(requests, 4);
    EXPECT_TRUE(log.contains("\"command\":\"fgetAll\""));
    EXPECT_TRUE(log.contains("MsgErrIdentification"));
}

// The log gathers its lines: a SIGTERM right after a burst of answers still finds every line written.
TEST_P(ServiceBadInput, SigtermRightAfterABurstLosesNoLogLine) {
    constexpr int Burst = 300;
    // All 300 requests go out on one connection without waiting for answers, so the log lines pile
    // up quickly.
    QByteArray pipeline;
    for (int i = 0; i < Burst; ++i)
        pipeline += "GET /app/" + ServiceClient::call("Salle.php", "fgetAll", {{"burst", QString::number(i)}}).toUtf8() +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    RawConnection connection(service.baseUrl());
    connection.send(pipeline);
    // Every answer is read before the stop, so each request is known to have been handled and must
    // have its line.
    for (int i = 0; i < Burst; ++i) ASSERT_EQ(connection.next().status, 200) << i;
    ASSERT_EQ(service.stop(), 0);
    // The quotes match the JSON key and not the value. An exact count also catches a line written
    // twice.
    EXPECT_EQ(service.logText().count("\"burst\""), Burst);
}

TEST_P(ServiceBadInput, ConcurrentRequestsAreAllAnswered) {
    QNetworkAccessManager network;
    std::vector<QNetworkReply*> replies;
    // Odd turns mark message 2 and even turns read the list, so six writes to the same file mix
    // with six reads.
    for (int i = 0; i < 12; ++i)
        replies.push_back(network.get(QNetworkRequest(QUrl::fromEncoded(
            (service.baseUrl() + ServiceClient::call("Message.php", i % 2 ? "marquer" : "getDiffuses", {{"KMessage", "2"}}))
                .toUtf8()))));
    QDeadlineTimer deadline(30000);
    // Replies only advance while events are processed, hence the loop below instead of a plain
    // wait. The deadline keeps a lost answer from hanging the run.
    auto finished = [&] {
        for (QNetworkReply* reply : replies)
            if (!reply->isFinished()) return false;
        return true;
    };
    while (!finished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (QNetworkReply* reply : replies) {
        ASSERT_TRUE(reply->isFinished());
        pugi::xml_document document;
        QByteArray body = reply->readAll();
        EXPECT_TRUE(document.load_buffer(body.constData(), std::size_t(body.size())));
        // A Msg element would mean a refusal, so marking the same message several times at once
        // must succeed each time.
        EXPECT_FALSE(document.document_element().child("Msg"));
        reply->deleteLater();
    }
    pugi::xml_document messages;
    QByteArray stored = service.readDataFile("1001/messages.xml");
    EXPECT_TRUE(messages.load_buffer(stored.constData(), std::size_t(stored.size())))
        << "writes never leave a half-written file";
}

// TEST_P only declares the tests; they run for the parameters bound here.
PUPITRE_FOR_EACH_STORE(ServiceBadInput);

} // namespace
} // namespace pupitre::test
