// Sign-in and the identity check of every request.
#include "service/ServiceFixture.h"

namespace pupitre::test {
namespace {

using Identity = ServiceClient::Identity;

// Adds nothing to the fixture; it gives these tests a suite of their own to run on each store.
class ServiceSignIn : public ServiceFixture {};

TEST_P(ServiceSignIn, AcceptedSignInAnswersTheProfileWithoutThePassword) {
    pugi::xml_document profile;
    // The request carries the default demo identity, so the profile must be that of member 1001.
    pugi::xml_node root = read(ServiceClient::call("Membre.php", "getInfo"), profile);
    EXPECT_STREQ(root.child("KMembre").text().get(), "1001");
    EXPECT_STREQ(root.child("Pseudo").text().get(), "demo");
    EXPECT_STREQ(root.child("Langue").text().get(), "fr");
    // A missing child is a null node, which tests as false: the element must be absent, not just
    // empty.
    EXPECT_FALSE(root.child("MDP"));
    // Device addresses come from the ports file.
    EXPECT_STREQ(root.child("ServeurOWNIP").text().get(), "127.0.0.1");
    EXPECT_STREQ(root.child("ServeurOWNPort").text().get(), "47004");
    EXPECT_STREQ(root.child("ZIBASEIP").text().get(), "127.0.0.1:47014");
}

TEST_P(ServiceSignIn, EveryWrongOrMissingValueGetsTheSameRefusal) {
    struct Case {
        const char* what;
        QString request;
    };
    // Starts from the valid identity, lets the case change one value and writes the request by
    // hand, without room, skin or terminal. Values are encoded, so "../1001" travels as
    // "..%2F1001" and reaches the service whole.
    auto with = [](auto change) {
        Identity who;
        change(who);
        return "Membre.php?Cmde=getInfo&KMembre=" + ServiceClient::encode(who.member) + "&Pseudo=" +
               ServiceClient::encode(who.pseudo) + "&MDP=" + ServiceClient::encode(who.password) + "&var=1";
    };
    // Each case is wrong in one place only: "Demo" differs from the user name by case,
    // "demo-pupitr" lacks the last letter. The last three leave a key out altogether, which is not
    // the same as sending it empty.
    const Case cases[] = {
        {"wrong member key", with([](Identity& w) { w.member = "1002"; })},
        {"unsafe member key", with([](Identity& w) { w.member = "../1001"; })},
        {"wrong user name", with([](Identity& w) { w.pseudo = "Demo"; })},
        {"wrong password", with([](Identity& w) { w.password = "demo-pupitr"; })},
        {"empty password", with([](Identity& w) { w.password = ""; })},
        {"missing member key", "Membre.php?Cmde=getInfo&Pseudo=demo&MDP=demo-pupitre&var=1"},
        {"missing user name", "Membre.php?Cmde=getInfo&KMembre=1001&MDP=demo-pupitre&var=1"},
        {"missing password", "Membre.php?Cmde=getInfo&KMembre=1001&Pseudo=demo&var=1"},
    };
    QByteArray firstRefusal;
    for (const Case& c : cases) {
        ServiceClient::Reply reply = get(c.request);
        EXPECT_EQ(reply.status, 200) << c.what;
        EXPECT_EQ(ServiceClient::messageOf(reply), "MsgErrIdentification") << c.what;
        // The first refusal becomes the model for the rest. Bodies are compared byte for byte, so
        // even a small difference in wording would fail.
        if (firstRefusal.isEmpty()) firstRefusal = reply.body;
        EXPECT_EQ(reply.body, firstRefusal) << c.what << ": a refusal must not tell which value was wrong";
    }
}

TEST_P(ServiceSignIn, EveryEndpointChecksTheIdentity) {
    Identity intruder;
    intruder.password = "guess";
    // Reads and commands of other endpoints alike must refuse the identity, with the same message.
    for (const char* endpoint : {"Salle.php?Cmde=fgetAll", "Interface.php?Cmde=fcreer", "Message.php?Cmde=marquer",
                                 "CfgLocale.php?Cmde=envoyerCfg"}) {
        QString request = QString(endpoint) + ServiceClient::identity(intruder) + "&var=1";
        EXPECT_EQ(ServiceClient::messageOf(get(request)), "MsgErrIdentification") << endpoint;
    }
}

TEST_P(ServiceSignIn, APasswordWithReservedCharactersArrivesAsTyped) {
    // Each part is a trap: "&MDP=" looks like a new key, "%41" would turn into "A" if decoded
    // twice, "+" can be read as a space, and "é" takes two bytes in UTF-8.
    const QString password = QString::fromUtf8("p&MDP=x %41é+");
    service.stop();
    ASSERT_EQ(service.setPassword("1001", password.toUtf8()), 0);
    ASSERT_TRUE(service.start());
    // A client takes its base URL when it is made, so the restarted service gets a new one.
    ServiceClient fresh(service.baseUrl());
    Identity who;
    who.password = password;
    EXPECT_EQ(ServiceClient::messageOf(fresh.get(ServiceClient::call("Salle.php", "fgetAll", {}, who))), "");
    // Sent without encoding, the "&" would cut the password short and add a key: refused.
    QString raw = "Salle.php?Cmde=fgetAll&KMembre=1001&Pseudo=demo&MDP=p&MDP=x%20%2541%C3%A9%2B&var=1";
    ServiceClient::Reply reply = fresh.get(raw);
    // Either refusal will do: a bad request or a failed identity.
    EXPECT_TRUE(reply.status == 400 || ServiceClient::messageOf(reply) == "MsgErrIdentification");
    // The stored record must not contain the password as typed.
    EXPECT_FALSE(service.readDataFile("1001/identite.xml").contains(password.toUtf8()));
}

TEST_P(ServiceSignIn, ACheckedIdentityStopsWorkingWhenThePasswordChanges) {
    pugi::xml_document rooms;
    read(ServiceClient::call("Salle.php", "fgetAll"), rooms);
    read(ServiceClient::call("Salle.php", "fgetAll"), rooms); // answered from the check cache
    // Changed behind a running service that has just accepted the old password twice, so a
    // remembered check would still let it in.
    ASSERT_EQ(service.setPassword("1001", "a-new-password-7"), 0); // while the service runs
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("Salle.php", "fgetAll"))), "MsgErrIdentification");
    // The new password must work at once, without a restart.
    Identity renewed;
    renewed.password = "a-new-password-7";
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("Salle.php", "fgetAll", {}, renewed))), "");
}

PUPITRE_FOR_EACH_STORE(ServiceSignIn);

} // namespace
} // namespace pupitre::test
