// Password guessing against the service: held back per member and per client address, the
// held-back guesses refused at once, and no flood of guesses keeps another member from
// signing in. The clients come from several loopback addresses (127.0.0.2, …).
#include "support/WaitUntil.h"
#include "service/RawConnection.h"
#include "service/ServiceFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace pupitre::test {
namespace {

using Identity = ServiceClient::Identity;

QByteArray request(const QString& relative) {
    return "GET /app/" + relative.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

QHostAddress loopback(int last) { return QHostAddress(QString("127.0.0.%1").arg(last)); }

// One worker and a short queue (longer than the checks one member may have under way), so that
// a flood fills the queue at once; a second member.
class ServiceSignInGuessing : public ServiceFixture {
protected:
    // A first delay longer than any test, so that no held-back attempt comes due while it runs.
    QStringList serviceOptions() const override {
        return {"--check-workers", "1", "--check-queue", "8", "--sign-in-delay", "600000"};
    }

    void SetUp() override {
        ServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QByteArray profile = service.readDataFile("1001/profil.xml");
        profile.replace("<KMembre>1001</KMembre>", "<KMembre>1002</KMembre>");
        profile.replace("<Pseudo>demo</Pseudo>", "<Pseudo>voisin</Pseudo>");
        ASSERT_TRUE(service.writeDataFile("1002/profil.xml", profile));
        ASSERT_EQ(service.setPassword("1002", "voisin-pupitre"), 0);
        neighbour.member = "1002";
        neighbour.pseudo = "voisin";
        neighbour.password = "voisin-pupitre";
    }

    // Sends every request at once, each on a connection of its own from `from(i)`; gives the answers.
    std::vector<RawConnection::Reply> burst(const std::vector<QString>& requests, const std::function<int(int)>& from) {
        std::vector<std::unique_ptr<RawConnection>> connections;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            connections.push_back(std::make_unique<RawConnection>(service.baseUrl(), true, loopback(from(int(i)))));
            connections.back()->send(request(requests[i]));
        }
        std::vector<RawConnection::Reply> replies;
        for (const auto& connection : connections) replies.push_back(connection->next(std::chrono::seconds(30)));
        return replies;
    }
    // The log lines of the refusals that no check answered.
    int heldBackInLog() { return int(service.logText().count("sign-in held back without a check")); }

    Identity neighbour;
};

TEST_P(ServiceSignInGuessing, PastAFewFailuresAMemberIsRefusedAtOnceEvenWithTheRightPassword) {
    for (int i = 0; i < 5; ++i) {
        Identity guess;
        guess.password = "guess-" + QString::number(i);
        EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("Membre.php", "getInfo", {}, guess))),
                  "MsgErrIdentification");
    }
    EXPECT_EQ(heldBackInLog(), 0) << "the first failures are checked";
    ServiceClient::Reply held = get(ServiceClient::call("Membre.php", "getInfo"));
    EXPECT_EQ(held.status, 200);
    EXPECT_EQ(ServiceClient::messageOf(held), "MsgErrIdentification") << "the right password waits its turn too";
    EXPECT_TRUE(waitUntil([&] { return heldBackInLog() == 1; })) << heldBackInLog(); // logged a moment after
    // Other members are not held.
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("Membre.php", "getInfo", {}, neighbour))), "");
}

TEST_P(ServiceSignInGuessing, APanelSignedInBeforeAFloodKeepsWorking) {
    pugi::xml_document rooms;
    read(ServiceClient::call("Salle.php", "fgetAll"), rooms); // checked once, then remembered
    std::vector<QString> guesses;
    for (int i = 0; i < 32; ++i) {
        Identity guess;
        guess.password = "guess-" + QString::number(i);
        guesses.push_back(ServiceClient::call("Salle.php", "fgetAll", {}, guess));
    }
    for (const RawConnection::Reply& reply : burst(guesses, [](int i) { return 2 + i % 8; }))
        EXPECT_TRUE(reply.status == 503 || reply.body.contains("MsgErrIdentification")) << reply.status;
    EXPECT_TRUE(waitUntil([&] { return heldBackInLog() >= 20; })) << heldBackInLog();
    read(ServiceClient::call("Salle.php", "fgetAll"), rooms);
}

// 64 wrong guesses at once for one member from many addresses, or for many members from one
// address: the other member's first sign-in, from an address of its own, is checked and passes.
TEST_P(ServiceSignInGuessing, AFloodOfGuessesDoesNotKeepAnotherMemberOut) {
    struct Case {
        const char* what;
        std::function<Identity(int)> guess;
        std::function<int(int)> from;
    };
    const Case cases[] = {
        {"one member from many addresses",
         [](int i) {
             Identity guess;
             guess.password = "guess-" + QString::number(i);
             return guess;
         },
         [](int i) { return 10 + i; }},
        {"many members from one address",
         [](int i) {
             Identity guess;
             guess.member = QString::number(2000 + i);
             guess.password = "guess-" + QString::number(i);
             return guess;
         },
         [](int) { return 2; }},
    };
    for (const Case& c : cases) {
        std::vector<QString> requests;
        for (int i = 0; i < 64; ++i) requests.push_back(ServiceClient::call("Membre.php", "getInfo", {}, c.guess(i)));
        requests.push_back(ServiceClient::call("Membre.php", "getInfo", {}, neighbour));
        std::vector<RawConnection::Reply> replies =
            burst(requests, [&](int i) { return i < 64 ? c.from(i) : 200 + int(&c - cases); });
        const RawConnection::Reply& signIn = replies.back();
        EXPECT_EQ(signIn.status, 200) << c.what;
        EXPECT_TRUE(signIn.body.contains("<Pseudo>voisin</Pseudo>")) << c.what << ": " << signIn.body.toStdString();
        replies.pop_back();
        for (const RawConnection::Reply& reply : replies)
            EXPECT_TRUE(reply.status == 503 || reply.body.contains("MsgErrIdentification"))
                << c.what << ": " << reply.status << " " << reply.body.toStdString();
    }
}

TEST_P(ServiceSignInGuessing, ABrokenIdentityRecordIsRefusedAsAWrongPasswordIs) {
    Identity wrong;
    wrong.password = "not-it";
    ServiceClient::Reply wrongPassword = get(ServiceClient::call("Membre.php", "getInfo", {}, wrong));
    ASSERT_TRUE(service.writeDataFile("1002/identite.xml", "<Identite><Pseudo>voisin"));
    ServiceClient::Reply broken = get(ServiceClient::call("Membre.php", "getInfo", {}, neighbour));
    EXPECT_EQ(broken.status, 200);
    EXPECT_EQ(broken.body, wrongPassword.body) << "the answer tells nothing of the record";
    EXPECT_EQ(heldBackInLog(), 0) << "checked against the decoy, as an unknown member is";
    EXPECT_TRUE(waitUntil([&] { return service.logText().contains("1002/identite.xml: identity record unreadable"); }))
        << "the log tells";
}

PUPITRE_FOR_EACH_STORE(ServiceSignInGuessing);

} // namespace
} // namespace pupitre::test
