// Change requests: applied and written before the answer, so the next read shows them;
// refused changes answer a Msg and leave the data as it was.
#include "service/ServiceFixture.h"

namespace pupitre::test {
namespace {

using Keys = std::map<QString, QString>;

// The helpers ask the service itself, so they see what a client would see. Tests that care about
// the disk read the data files separately.
class ServiceChanges : public ServiceFixture {
protected:
    // Returns the Msg key, or "" when the change was accepted. A refusal also comes with status
    // 200, so the status alone says nothing about success.
    std::string change(const QString& endpoint, const QString& command, const Keys& keys) {
        ServiceClient::Reply reply = get(ServiceClient::call(endpoint, command, keys));
        EXPECT_EQ(reply.status, 200);
        return ServiceClient::messageOf(reply);
    }
    // The action's cell on a page of the TV's remote, "" when it is not there.
    std::string cellOf(const char* action, const char* page = "0") {
        pugi::xml_document document;
        pugi::xml_node root = read(ServiceClient::call("Interface.php", "fgetSome", {{"KMateriel", "1"}}), document);
        // In the answer the page is an attribute of Action, while the action number and the cell
        // are child elements.
        std::string xpath = std::string("Action[Kctn='") + action + "' and @Page='" + page + "']/PsMtrc";
        // With no match pugixml hands back an empty node whose text is "", so no separate test is
        // needed.
        return root.select_node(xpath.c_str()).node().text().get();
    }
    // Asks for the actions not yet placed on this page of equipment 1. It should be the opposite
    // of having a cell there, which the first test follows through placing and deleting.
    bool offered(const char* action, const char* page = "0") {
        pugi::xml_document document;
        pugi::xml_node root = read(ServiceClient::call("Action.php", "fgetActionNotPlaced",
                                                       {{"KCategorie", "1"}, {"KMateriel", "1"}, {"Page", page},
                                                        {"Avancee", "0"}}),
                                   document);
        return bool(root.select_node((std::string("Action[Kctn='") + action + "']").c_str()));
    }
};

TEST_P(ServiceChanges, PlaceMoveAndDeleteAnAction) {
    // The starting point matters: were 101 already placed, the steps below would prove nothing.
    ASSERT_EQ(cellOf("101"), "");
    ASSERT_TRUE(offered("101"));

    EXPECT_EQ(change("Interface.php", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcC3"}, {"Page", "0"}, {"KAction", "101"}}), "");
    EXPECT_EQ(cellOf("101"), "mcC3");
    EXPECT_FALSE(offered("101")) << "a placed action is no longer offered";

    EXPECT_EQ(change("Interface.php", "fsetPosMatrice",
                     {{"KMateriel", "1"}, {"PosMatrice", "mcD3"}, {"Page", "0"}, {"KAction", "101"}}),
              "");
    EXPECT_EQ(cellOf("101"), "mcD3");

    EXPECT_EQ(change("Interface.php", "fsupprimer", {{"KMateriel", "1"}, {"Page", "0"}, {"KAction", "101"}}), "");
    EXPECT_EQ(cellOf("101"), "");
    EXPECT_TRUE(offered("101")) << "a deleted action is offered again";
}

TEST_P(ServiceChanges, AnActionCanBePlacedOnANewLastPageOnly) {
    // Page 2 becomes the last page. Page 5 is then refused, as it would leave pages 3 and 4
    // missing.
    EXPECT_EQ(change("Interface.php", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcA1"}, {"Page", "2"}, {"KAction", "106"}}), "");
    EXPECT_EQ(cellOf("106", "2"), "mcA1");
    EXPECT_EQ(change("Interface.php", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcA1"}, {"Page", "5"}, {"KAction", "101"}}),
              "MsgErrRefus");
}

TEST_P(ServiceChanges, RefusedChangesLeaveTheDataAsItWas) {
    struct Case {
        const char* what;
        const char* command;
        Keys keys;
    };
    // The fcreer cases take the request accepted elsewhere (equipment 1, cell mcC3, page 0, action
    // 101) and alter one key, so each refusal has a single cause. Keep to that when adding one.
    const Case cases[] = {
        {"unknown action", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcC3"}, {"Page", "0"}, {"KAction", "999"}}},
        {"action of another equipment", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcC3"}, {"Page", "0"}, {"KAction", "201"}}},
        {"unknown equipment", "fcreer", {{"KMateriel", "77"}, {"PosMatrice", "mcC3"}, {"Page", "0"}, {"KAction", "101"}}},
        {"occupied cell", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcX2"}, {"Page", "0"}, {"KAction", "101"}}},
        {"cell of no grid", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcZ99"}, {"Page", "0"}, {"KAction", "101"}}},
        {"fine-grid cell", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcAE71"}, {"Page", "0"}, {"KAction", "101"}}},
        {"already on the page", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcC3"}, {"Page", "0"}, {"KAction", "103"}}},
        {"negative page", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcC3"}, {"Page", "-1"}, {"KAction", "101"}}},
        {"move onto another action", "fsetPosMatrice", {{"KMateriel", "1"}, {"PosMatrice", "mcA1"}, {"Page", "0"}, {"KAction", "103"}}},
        {"move of an action not on the page", "fsetPosMatrice",
         {{"KMateriel", "1"}, {"PosMatrice", "mcC3"}, {"Page", "0"}, {"KAction", "101"}}},
        {"delete of an action not on the page", "fsupprimer", {{"KMateriel", "1"}, {"Page", "1"}, {"KAction", "103"}}},
        {"missing page", "fsupprimer", {{"KMateriel", "1"}, {"KAction", "103"}}},
    };
    // Compared byte by byte, so even a rewrite that only changed the layout would fail.
    QByteArray before = service.readDataFile("1001/interfaces.xml");
    for (const Case& c : cases) EXPECT_EQ(change("Interface.php", c.command, c.keys), "MsgErrRefus") << c.what;
    EXPECT_EQ(service.readDataFile("1001/interfaces.xml"), before);
}

TEST_P(ServiceChanges, StoredCodesReachEveryPageOfTheAction) {
    // The space, "&", "=" and "%" have a meaning in a query, and "&" has one in XML too. The code
    // must come back exactly as sent, through both encodings.
    const QString code = "1,38000,1,1,343,171,21,21,21,1524 & more=1%";
    EXPECT_EQ(change("Action.php", "setGCCommande", {{"GCCommande", code}, {"KMateriel", "1"}, {"KAction", "104"}}), "");
    pugi::xml_document single;
    pugi::xml_node root = read(ServiceClient::call("Interface.php", "fgetSome", {{"KMateriel", "1"}}), single);
    EXPECT_EQ(root.select_node("Action[Kctn='104']/Cd_IR").node().text().get(), code.toStdString());

    // An advanced action of behaviour "1" is stored under the standard action it is based on.
    EXPECT_EQ(change("Action.php", "setGCCommande", {{"GCCommande", "1,38000,1,1,9,9"}, {"KMateriel", "1"}, {"KAction", "118"}}), "");
    // Loading single again discards its old nodes, so root has to be taken anew after each read.
    root = read(ServiceClient::call("Interface.php", "fgetSome", {{"KMateriel", "1"}}), single);
    // The code was sent for action 118 and is looked up under 130.
    EXPECT_STREQ(root.select_node("Action[Kctn='130']/Cd_IR").node().text().get(), "1,38000,1,1,9,9");

    // Ends in a carriage return, which must not make the request invalid. Only its acceptance is
    // checked here.
    EXPECT_EQ(change("Action.php", "setRS232Commande", {{"RS232Commande", "PWR ON\r"}, {"KMateriel", "5"}, {"KAction", "501"}}), "");
    EXPECT_EQ(change("Action.php", "setHTTPCommande", {{"HTTPCommande", "/keypress/home"}, {"KMateriel", "4"}, {"KAction", "401"}}), "");
    root = read(ServiceClient::call("Interface.php", "fgetSome", {{"KMateriel", "4"}}), single);
    EXPECT_STREQ(root.select_node("Action[Kctn='401']/Cd_IR").node().text().get(), "/keypress/home");
    // Placeholders of the stored documents survive the write.
    EXPECT_TRUE(service.readDataFile("1001/actions.xml").contains("{{addr:http-plain}}"));
}

TEST_P(ServiceChanges, CodesOfTheWrongFamilyOrForUnknownActionsAreRefused) {
    QByteArray before = service.readDataFile("1001/actions.xml");
    // Action 104 of equipment 1 does accept setGCCommande in the test above, so only the family of
    // the command is wrong here.
    EXPECT_EQ(change("Action.php", "setHTTPCommande", {{"HTTPCommande", "x"}, {"KMateriel", "1"}, {"KAction", "104"}}), "MsgErrRefus");
    EXPECT_EQ(change("Action.php", "setGCCommande", {{"GCCommande", "x"}, {"KMateriel", "1"}, {"KAction", "999"}}), "MsgErrRefus");
    // Stored documents use double braces for their own placeholders, so a code containing one is
    // refused instead of being saved as text.
    EXPECT_EQ(change("Action.php", "setGCCommande", {{"GCCommande", "{{host:hue}}"}, {"KMateriel", "1"}, {"KAction", "104"}}),
              "MsgErrRefus");
    // The code itself is left out: a missing key is refused and not taken as an empty code.
    EXPECT_EQ(change("Action.php", "setGCCommande", {{"KMateriel", "1"}, {"KAction", "104"}}), "MsgErrRefus");
    EXPECT_EQ(service.readDataFile("1001/actions.xml"), before);
}

TEST_P(ServiceChanges, MessagesAreMarkedAndDeleted) {
    EXPECT_EQ(change("Message.php", "marquer", {{"KMessage", "2"}}), "");
    pugi::xml_document document;
    pugi::xml_node summary = read(ServiceClient::call("Message.php", "getDiffuses"), document);
    // The summary carries KMessage as an attribute, whereas the detailed list read below has it as
    // a child element.
    EXPECT_STREQ(summary.find_child_by_attribute("Message", "KMessage", "2").attribute("Vu").value(), "1");

    EXPECT_EQ(change("Message.php", "supprimerDiffuse", {{"KMessage", "3"}}), "");
    summary = read(ServiceClient::call("Message.php", "getDiffusesDetail"), document);
    EXPECT_FALSE(summary.select_node("Message[KMessage='3']"));
    // Deleting twice is not silently accepted: the message is gone, so the second request is
    // refused.
    EXPECT_EQ(change("Message.php", "supprimerDiffuse", {{"KMessage", "3"}}), "MsgErrRefus");
    EXPECT_EQ(change("Message.php", "marquer", {{"KMessage", "x"}}), "MsgErrRefus");
}

TEST_P(ServiceChanges, ChangesAreOnDiskBeforeTheAnswer) {
    EXPECT_EQ(change("Interface.php", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcC3"}, {"Page", "0"}, {"KAction", "101"}}), "");
    // Read without any wait, because the write must be finished when the answer arrives. In the
    // file the cell is an attribute, unlike in the answers.
    EXPECT_TRUE(service.readDataFile("1001/interfaces.xml").contains("PsMtrc=\"mcC3\""));
    // After a restart nothing is left in memory, so the cell found below can only come from what
    // was stored.
    ASSERT_EQ(service.stop(), 0);
    ASSERT_TRUE(service.start());
    // Built again from the address of the restarted service, since the previous client belonged to
    // the earlier run.
    client = std::make_unique<ServiceClient>(service.baseUrl());
    EXPECT_EQ(cellOf("101"), "mcC3");
}

// Runs each test above once per store, so a change in behaviour has to hold for all of them.
PUPITRE_FOR_EACH_STORE(ServiceChanges);

} // namespace
} // namespace pupitre::test
