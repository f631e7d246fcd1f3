// Reads of every endpoint family, with the keys the panel sends.
#include "service/ServiceFixture.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>

#include <set>

namespace pupitre::test {
namespace {

using Keys = std::map<QString, QString>;

// Adds a read by endpoint, command and keys, plus a child counter, to the started service of the
// fixture. The nodes a test gets back are light handles into `document`, so the order of reads
// matters: loading the next answer destroys the tree that earlier nodes point into.
class ServiceReads : public ServiceFixture {
protected:
    // Holds the tree behind the nodes that the short `read` returns. It is a member so that the
    // tree outlives the call. A test must finish with the nodes of one answer before it reads the
    // next.
    pugi::xml_document document;
    // Hides the two-argument `read` of the fixture, which is why the body names the base class.
    // The checks made there are EXPECTs: after a bad answer the test goes on with whatever root
    // there is, and pugixml gives empty text for a missing node instead of crashing.
    pugi::xml_node read(const QString& endpoint, const QString& command, const Keys& keys = {},
                        const ServiceClient::Identity& who = {}) {
        return ServiceFixture::read(ServiceClient::call(endpoint, command, keys, who), document);
    }
    // Counts direct children of that name, not deeper descendants. A null root gives 0.
    static int count(pugi::xml_node root, const char* element) {
        int n = 0;
        for (pugi::xml_node node : root.children(element)) n += bool(node);
        return n;
    }
};

TEST_P(ServiceReads, CatalogueIsAPlainUtf8FileWithBothLanguages) {
    ServiceClient::Reply reply = get("msg.xml");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.contentType, "text/xml; charset=utf-8");
    EXPECT_TRUE(reply.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    pugi::xml_document catalogue;
    ASSERT_TRUE(ServiceClient::parse(reply, catalogue));
    // Seven keys in two languages make 14 lookups. The panel texts and the error messages come
    // from this one catalogue.
    for (const char* key : {"MsgErrIdentification", "MsgErrServeur", "MsgErrInternet", "MsgConseilAndroid",
                            "fTxtChoixTerminal", "fLblMarque", "ChargementSkinEnCours"})
        for (const char* language : {"fr", "en"}) {
            std::string xpath = std::string("/*/Msg[@nom='") + key + "' and @langue='" + language + "']";
            EXPECT_FALSE(std::string(catalogue.select_node(xpath.c_str()).node().text().get()).empty())
                << key << " " << language;
        }
}

TEST_P(ServiceReads, SetUpDocuments) {
    EXPECT_EQ(count(read("Salle.php", "fgetAll"), "Salle"), 3);
    pugi::xml_node terminals = read("Terminal.php", "fgetAll", {{"Type", "1"}});
    ASSERT_EQ(count(terminals, "Terminal"), 3);
    std::set<std::string> layouts;
    // The set folds repeated values: three terminals with only the layouts 1 and 3 mean that two
    // of them share one.
    for (pugi::xml_node terminal : terminals.children("Terminal")) layouts.insert(terminal.child("MenuAV").text().get());
    EXPECT_EQ(layouts, (std::set<std::string>{"1", "3"}));
    // A type without terminals is still a good answer, an empty list and not a refusal, since
    // `read` also checks that there is no Msg.
    EXPECT_EQ(count(read("Terminal.php", "fgetAll", {{"Type", "2"}}), "Terminal"), 0);

    // Written by hand, not through `call`, so that it carries only the member, the user name and
    // the password as identity, with no room or terminal. KSkin is given once here, as the skin
    // asked for.
    ServiceClient::Reply skin = get("Skin.php?Cmde=getXMLSkin&KMembre=1001&Pseudo=demo&MDP=demo-pupitre&KSkin=2&var=1");
    pugi::xml_document skinDocument;
    ASSERT_TRUE(ServiceClient::parse(skin, skinDocument));
    pugi::xml_node android = skinDocument.document_element().find_child_by_attribute("PlateForme", "ref", "Android");
    for (const char* element : {"mcFondAccueil", "mcBtnSalle", "mcFondTU", "mcFondTelco1", "mcCurseurPageOn",
                                "mcBtnGMAllumer-2", "mcBtnSceneFutronix", "mcFondMessagerie", "mcLbl1", "btnPower"})
        EXPECT_TRUE(android.find_child_by_attribute("Skin", "ref", element)) << element;
    // An unknown skin key is refused with a message, unlike the empty list for an unused terminal
    // type above.
    EXPECT_EQ(ServiceClient::messageOf(get("Skin.php?Cmde=getXMLSkin&KMembre=1001&Pseudo=demo&MDP=demo-pupitre&KSkin=9")),
              "MsgErrRequete");
}

TEST_P(ServiceReads, DeviceListsByDriverCodeWithAddressesFromThePortsFile) {
    struct Case {
        const char* types;
        std::set<std::string> expected;
    };
    // One code, then a list joined by commas, then one code again. The sets are compared for
    // equality, so a unit of a type that was not asked for fails the case as much as a missing
    // one.
    for (const Case& c : {Case{"6", {"6"}}, Case{"7,20,21", {"7", "20", "21"}}, Case{"26", {"26"}}}) {
        std::set<std::string> types;
        // The temporary root node is gone once the loop starts, but the range keeps its own
        // handles and the tree stays in `document`.
        for (pugi::xml_node unit : read("IRTrans.php", "getSome", {{"Type", c.types}}).children("IRT"))
            types.insert(unit.child("Type").text().get());
        EXPECT_EQ(types, c.expected) << c.types;
    }
    // The first unit of type 26. Its address is expected as host and port joined by a colon.
    pugi::xml_node hue = read("IRTrans.php", "getSome", {{"Type", "26"}}).child("IRT");
    EXPECT_STREQ(hue.child("AdresseIP").text().get(), "127.0.0.1:47015");
    EXPECT_STREQ(hue.child("LIRTrans").text().get(), "demo-user");

    // A rewritten ports file is followed without a restart.
    QJsonObject devices{{"hue", QJsonObject{{"host", "127.0.0.9"}, {"port", 51000}}}};
    for (const char* name : {"gc-salon", "gc-relais", "gc-serie", "gc100", "irtrans"})
        devices.insert(name, QJsonObject{{"host", "127.0.0.8"}, {"port", 4998}});
    ASSERT_TRUE(service.writePorts(devices));
    // Assigned afresh because this read replaces the tree that the former node belonged to.
    hue = read("IRTrans.php", "getSome", {{"Type", "26"}}).child("IRT");
    EXPECT_STREQ(hue.child("AdresseIP").text().get(), "127.0.0.9:51000");
}

TEST_P(ServiceReads, EquipmentWithStateMemory) {
    pugi::xml_node owned = read("Membre.php", "fgetMonMateriel");
    EXPECT_EQ(count(owned, "Salle"), 3);
    // Goes down from room 1 to equipment 1 by attribute. If either is missing, the null node
    // passes through the chain and the text checks below fail on "".
    pugi::xml_node tv = owned.find_child_by_attribute("Salle", "KSll", "1").find_child_by_attribute("Mtrl", "KMtrl", "1");
    EXPECT_STREQ(tv.child("PltPr").text().get(), "7");
    EXPECT_STREQ(tv.find_child_by_attribute("LnEtt", "Id", "102-101").text().get(), "102");
    // Collects the driver codes over the rooms together. Equipment sharing a code counts once, and
    // an equipment without PltPr would add "" and break the equality.
    std::set<std::string> drivers;
    for (pugi::xml_node room : owned.children("Salle"))
        for (pugi::xml_node equipment : room.children("Mtrl")) drivers.insert(equipment.child("PltPr").text().get());
    EXPECT_EQ(drivers, (std::set<std::string>{"0", "3", "4", "6", "7", "11", "17", "20", "21", "25", "26", "28", "30"}));
}

TEST_P(ServiceReads, HomeScreenDocumentsOfTheRequestRoom) {
    EXPECT_EQ(count(read("Membre.php", "fgetMesSources"), "Source"), 3);
    pugi::xml_node destinations = read("Membre.php", "fgetDestCompatible", {{"KCategorie", "4"}});
    ASSERT_EQ(count(destinations, "DestCptbl"), 1);
    EXPECT_STREQ(destinations.child("DestCptbl").attribute("KCtgr").value(), "4");
    EXPECT_EQ(count(destinations.child("DestCptbl"), "Destination"), 3);
    // The sources are looked up by their category attribute, whereas the destinations above must
    // hold exactly one DestCptbl element.
    pugi::xml_node sources = read("Membre.php", "fgetSrcCompatible", {{"KCategorie", "5"}});
    EXPECT_EQ(count(sources.find_child_by_attribute("SrcCptbl", "KCtgr", "5"), "Source"), 3);

    pugi::xml_node activities = read("Membre_Thematique.php", "getAll");
    EXPECT_EQ(count(activities, "Activite"), 5);
    // The path is relative to the root it is called on. Exactly one of the five activities may
    // have ChrgAuto set to 1.
    EXPECT_EQ(activities.select_nodes("Activite[ChrgAuto='1']").size(), 1u);
    pugi::xml_node theme = read("Thematique.php", "fgetSourceDestination", {{"KCategorie1", "3"}, {"KCategorie2", "5"}});
    ASSERT_EQ(count(theme, "Thematique"), 1);
    EXPECT_STREQ(theme.child("Thematique").child("KThematique").text().get(), "2");

    // The same member and password with another room: 2 activities instead of 5, so the room named
    // in the request decides the list.
    ServiceClient::Identity kitchen;
    kitchen.room = "2";
    EXPECT_EQ(count(read("Membre_Thematique.php", "getAll", {}, kitchen), "Activite"), 2);
    // The demo data has three rooms and 7 is not among them. The answer is a refusal, so it is
    // fetched with `get`, because `read` would report the Msg as a failure.
    ServiceClient::Identity nowhere;
    nowhere.room = "7";
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("Membre.php", "fgetMesSources", {}, nowhere))), "MsgErrRequete");
}

TEST_P(ServiceReads, RemotePagesJoinThePlacementsAndTheActions) {
    pugi::xml_node single = read("InterfaceTU.php", "fgetSome", {{"KThematique", "1"}});
    // Both pages must come in one answer, whatever the number of actions on each.
    std::set<std::string> pages;
    for (pugi::xml_node action : single.children("Action")) pages.insert(action.attribute("Page").value());
    EXPECT_EQ(pages, (std::set<std::string>{"0", "1"}));
    // The first action on page 0. The checks below need the action key, the position and the
    // repeat value on the same element.
    pugi::xml_node volume = single.find_child_by_attribute("Action", "Page", "0");
    EXPECT_STREQ(volume.child("Kctn").text().get(), "203");
    EXPECT_STREQ(volume.child("PsMtrc").text().get(), "mcE57");
    EXPECT_STREQ(volume.child("PosX").text().get(), "992");
    EXPECT_STREQ(volume.child("PtRptr").text().get(), "1");

    // From here on `single` and `volume` may no longer be used, as their tree is replaced.
    pugi::xml_node equipment = read("Interface.php", "fgetSome", {{"KMateriel", "1"}});
    // Selects by the text of the child Kctn, not by an attribute, so the order of the actions does
    // not matter.
    pugi::xml_node power = equipment.select_node("Action[Kctn='103']").node();
    EXPECT_STREQ(power.child("PsMtrc").text().get(), "mcX2");
    EXPECT_STREQ(power.child("Pg").text().get(), "0");
    EXPECT_STREQ(equipment.select_node("Action[Kctn='131']/Cd_IR").node().text().get(), "QOR:PAGE-2");
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("Interface.php", "fgetSome", {{"KMateriel", "99"}}))),
              "MsgErrRequete");
}

TEST_P(ServiceReads, MasterSequencesAreNarrowedToTheActivityAndType) {
    pugi::xml_node summary = read("Sequence.php", "fExisteMasterSeqAV", {{"KThematique", "1"}});
    ASSERT_EQ(count(summary, "Sequences"), 1);
    // Builds the names NbActionSeq1 to NbActionSeq7. The temporary string lives until the whole
    // check is done, so passing its c_str() is sound.
    for (int type = 1; type <= 7; ++type)
        EXPECT_STRNE(summary.child("Sequences").child(("NbActionSeq" + std::to_string(type)).c_str()).text().get(), "0")
            << type;
    // Activity and type together must leave a single Couplage, marked with the type asked for and
    // holding two Sequences.
    pugi::xml_node coupling = read("Sequence.php", "fMasterSeqAV", {{"KThematique", "2"}, {"TypeSeq", "3"}});
    ASSERT_EQ(count(coupling, "Couplage"), 1);
    EXPECT_STREQ(coupling.child("Couplage").attribute("TpSq").value(), "3");
    EXPECT_STREQ(coupling.child("Couplage").child("CplgAVD").text().get(), "1");
    EXPECT_EQ(count(coupling.child("Couplage"), "Sequences"), 2);
    // Type 8 is one past the seven that the summary counts, and is refused rather than answered
    // with an empty list.
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("Sequence.php", "fMasterSeqAV",
                                                               {{"KThematique", "2"}, {"TypeSeq", "8"}}))),
              "MsgErrRequete");
    EXPECT_EQ(count(read("Membre.php", "fgetAllMasterSeqDom"), "SeqDom"), 3);
}

TEST_P(ServiceReads, HomeAutomationDocuments) {
    pugi::xml_node groups = read("Groupe_Module.php", "fgetAllGroupe_Module");
    EXPECT_EQ(count(groups, "Groupe_Module"), 6);
    // Six groups fall into four kinds. The empty string stands for a group whose TpGrp is empty or
    // absent.
    std::set<std::string> kinds;
    for (pugi::xml_node group : groups.children("Groupe_Module")) kinds.insert(group.child("TpGrp").text().get());
    EXPECT_EQ(kinds, (std::set<std::string>{"", "1", "2", "3"}));
    // Asks only that such a path exists: module 1 with a command of type 4 that holds a Seq.
    EXPECT_TRUE(read("Groupe_Commande.php", "fgetAllGroupe_Commande")
                    .select_node("Module[@KGrp_Mdl='1']/GrpCmd[@TpCmd='4']/Seq"));
    // Counts the Seq elements that carry a Var attribute, whatever its value.
    EXPECT_EQ(read("FUTRONIX_Gen.php", "fgetInfo").select_nodes("Seq[@Var]").size(), 4u);
    EXPECT_EQ(count(read("FUTRONIX_Scene.php", "fgetAll"), "Scene"), 20);
    ServiceClient::Identity kitchen;
    kitchen.room = "2";
    // Room 2 exists but has no scenes, so the answer is an empty list without Msg.
    EXPECT_EQ(count(read("FUTRONIX_Scene.php", "fgetAll", {}, kitchen), "Scene"), 0);
}

TEST_P(ServiceReads, MessagesAndTheActionCatalogue) {
    pugi::xml_node summary = read("Message.php", "getDiffuses");
    // Three of the six messages are marked as not seen.
    EXPECT_EQ(summary.select_nodes("Message[@Vu='0']").size(), 3u);
    EXPECT_EQ(count(summary, "Message"), 6);
    pugi::xml_node list = read("Message.php", "getDiffusesDetail");
    EXPECT_FALSE(std::string(list.child("Message").child("Contenu").text().get()).empty());
    EXPECT_EQ(count(read("Categorie.php", "getMembreCategorie"), "Categorie"), 11);

    // The four keys narrow the list together: category, equipment, page, and Avancee 0 to leave
    // the advanced actions out. Action 103 is the one the Interface.php test finds on page 0.
    pugi::xml_node notPlaced = read("Action.php", "fgetActionNotPlaced",
                                    {{"KCategorie", "1"}, {"KMateriel", "1"}, {"Page", "0"}, {"Avancee", "0"}});
    std::set<std::string> keys;
    for (pugi::xml_node action : notPlaced.children("Action")) keys.insert(action.child("Kctn").text().get());
    EXPECT_TRUE(keys.count("101") && keys.count("120")) << "standard actions not on page 0";
    EXPECT_FALSE(keys.count("103")) << "placed on page 0";
    EXPECT_FALSE(keys.count("130")) << "an advanced action";
    // Equipment 1 is accepted with category 1 above, so only the changed category can cause this
    // refusal.
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call(
                  "Action.php", "fgetActionNotPlaced",
                  {{"KCategorie", "2"}, {"KMateriel", "1"}, {"Page", "0"}, {"Avancee", "0"}}))),
              "MsgErrRequete")
        << "the equipment is not of that category";
}

// Answers are formed again only when their document changed; a change made behind the
// service's back (an editor, another instance) is served at the next request. On the folder the
// edit keeps the size and the modification time it had, so only the rest of the file's tag shows it.
TEST_P(ServiceReads, AnEditedDocumentIsServedAtTheNextRequest) {
    struct Case {
        QString file;
        QString request;
        // Salon and Foyer have five letters each, and "met" and "hit" three, so the file size
        // cannot give the edit away.
        QByteArray before, after; // of the same length
    };
    const Case cases[] = {
        {"msg.xml", "msg.xml", "The service met an error.", "The service hit an error."},
        {"1001/salles.xml", ServiceClient::call("Salle.php", "fgetAll"), "<LElement>Salon<", "<LElement>Foyer<"},
    };
    // Taken once and used both before and after the edit, so the two modification times are
    // identical. An hour back also keeps it clear of the time of the write itself.
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // Does nothing on the database store, where there is no file to stamp. A failed ASSERT leaves
    // only this lambda, not the test.
    auto settle = [&](const QString& file) {
        if (GetParam() != Backend::Folder) return;
        QFile stored(service.dataFile(file));
        // The time can only be set on an open file, and ReadWrite opens it without truncating it.
        ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stored.setFileTime(settled, QFileDevice::FileModificationTime));
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(edit.file.toStdString());
        settle(edit.file);
        // Asked twice, so that an answer kept from the first request is covered before the edit
        // too.
        for (int i = 0; i < 2; ++i) {
            ServiceClient::Reply reply = get(edit.request);
            ASSERT_EQ(reply.status, 200);
            EXPECT_TRUE(reply.body.contains(edit.before));
        }
        QByteArray bytes = service.readDataFile(edit.file);
        ASSERT_TRUE(bytes.contains(edit.before));
        ASSERT_TRUE(service.writeDataFile(edit.file, bytes.replace(edit.before, edit.after)));
        // Puts the old time back after the write, which would otherwise reveal the change.
        settle(edit.file);
        // The second round shows that the old answer does not come back once the new one was
        // served.
        for (int i = 0; i < 2; ++i) {
            ServiceClient::Reply reply = get(edit.request);
            ASSERT_EQ(reply.status, 200);
            EXPECT_TRUE(reply.body.contains(edit.after));
            EXPECT_FALSE(reply.body.contains(edit.before));
        }
    }
}

PUPITRE_FOR_EACH_STORE(ServiceReads);

} // namespace
} // namespace pupitre::test
