// Message changes of several requests at once: each reads, edits and writes the member's
// messages, and none may undo another.
#include "service/ServiceFixture.h"
#include "support/ServiceProcess.h"

#include "Call.h"
#include "DataFolder.h"
#include "Documents.h"
#include "Member.h"
#include "MessageHandler.h"
#include "Routes.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace pupitre::test {
namespace {

using namespace pupitre::service;

TEST(MessageChanges, ChangesArrivingTogetherAreAllKept) {
    ServiceProcess copy; // only its private copy of the demo data
    DataFolder folder(copy.dataDir());
    Documents data(folder);
    MessageHandler handler;
    Routes routes;
    handler.addRoutes(routes);
    auto run = [&](const char* command, const std::string& key) {
        Member member(data, "1001");
        Call call{"Message.php", command, {{"Cmde", command}, {"KMessage", key}}};
        return (*routes.find("Message.php", command))(call, member);
    };

    // Six requests at once: three mark messages read, three delete others.
    std::vector<std::thread> requests;
    for (const char* key : {"2", "3", "5"}) requests.emplace_back([&, key] { run("marquer", key); });
    for (const char* key : {"1", "4", "6"}) requests.emplace_back([&, key] { run("supprimerDiffuse", key); });
    for (std::thread& request : requests) request.join();

    Loaded messages = data.loadStored("1001/messages.xml");
    ASSERT_TRUE(messages.ok());
    std::vector<std::string> left;
    for (pugi::xml_node message : messages.root().children("Message")) {
        left.push_back(message.child_value("KMessage"));
        EXPECT_STREQ(message.child_value("Vu"), "1") << "message " << left.back();
    }
    EXPECT_EQ(left, (std::vector<std::string>{"2", "3", "5"}));
}

using MessageIdentity = ServiceFixture;

// Each message command checks the identity like every other: an intruder reads nothing and
// changes nothing.
TEST_P(MessageIdentity, AnIntruderNeitherReadsNorChangesTheMessages) {
    ServiceClient::Identity intruder;
    intruder.password = "guess";
    const QByteArray before = service.readDataFile("1001/messages.xml");
    for (const char* command : {"getDiffuses", "getDiffusesDetail", "marquer", "supprimerDiffuse"}) {
        ServiceClient::Reply reply = get(ServiceClient::call("Message.php", command, {{"KMessage", "2"}}, intruder));
        EXPECT_EQ(ServiceClient::messageOf(reply), "MsgErrIdentification") << command;
        EXPECT_FALSE(reply.body.contains("<Titre>")) << command;
    }
    EXPECT_EQ(service.readDataFile("1001/messages.xml"), before);
}

PUPITRE_FOR_EACH_STORE(MessageIdentity);

} // namespace
} // namespace pupitre::test
