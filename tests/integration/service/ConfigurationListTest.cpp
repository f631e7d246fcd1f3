// The configuration list ("CfgLocale.php") and the files it names.
#include "FileListRule.h"
#include "service/ServiceFixture.h"

#include <set>

namespace pupitre::test {
namespace {

// `src` + `name` is the address a file is fetched from, `trg` + `name` the path it gets on the
// panel, and `tp` its kind: "xml", "img" or "imgskin".
struct Entry {
    std::string src, trg, tp, name;
};

class ServiceConfigurationList : public ServiceFixture {
protected:
    // Each call asks the service for a new list, so a test that calls it twice for one identity
    // has two lists open.
    std::vector<Entry> list(const QString& command, const ServiceClient::Identity& who = {}) {
        pugi::xml_document document;
        pugi::xml_node root = read(ServiceClient::call("CfgLocale.php", command, {{"PF", "Android"}, {"GetImg", "0"}}, who),
                                   document);
        std::vector<Entry> entries;
        // pugixml gives an empty string for a missing attribute or text, so an incomplete entry
        // shows up as empty fields, not as a null pointer.
        for (pugi::xml_node file : root.children("fichier"))
            entries.push_back({file.attribute("src").value(), file.attribute("trg").value(), file.attribute("tp").value(),
                               file.text().get()});
        return entries;
    }
    // The names are target paths, and being a set it hides duplicates: a file listed twice counts
    // once.
    static std::set<std::string> namesOf(const std::vector<Entry>& entries, const std::string& type) {
        std::set<std::string> names;
        for (const Entry& entry : entries)
            if (entry.tp == type) names.insert(entry.trg + entry.name);
        return names;
    }
};

TEST_P(ServiceConfigurationList, NamesEveryLocalDocumentOfEveryRoom) {
    std::set<std::string> documents = namesOf(list("envoyerCfg"), "xml");
    std::vector<std::string> expected = {"/salle.xml", "/irtrans.xml", "/globalc.xml", "/hue.xml", "/monMateriel.xml"};
    // Three rooms by twelve prefixes give 36 names, such as "/fSrc_1.xml"; with the five fixed
    // names and the eight pages below, 49 are expected.
    for (const char* room : {"1", "2", "3"})
        for (const char* prefix : {"fSrc_", "fDestCptbl_", "fSrcCptbl_", "fActivite_", "fSrcDest_", "ExisteMasterSeqAV_",
                                   "masterSeqAV_", "masterSeqDom_", "Groupes_Modules_", "Groupe_Commande_",
                                   "fFUTRONIX_Gen_", "fFUTRONIX_Scenes_"})
            expected.push_back(std::string("/") + prefix + room + ".xml");
    for (const char* page : {"interfaceTU_1_1.xml", "interfaceTU_1_6.xml", "interfaceTU_2_7.xml", "interfaceTU_3_9.xml",
                             "interface_1_1.xml", "interface_1_9.xml", "interface_2_12.xml", "interface_3_16.xml"})
        expected.push_back(std::string("/") + page);
    // Only missing names fail here; the list may hold more than these.
    for (const std::string& name : expected) EXPECT_TRUE(documents.count(name)) << name;
    // The first number is the room and the second the equipment: 12 is listed above under room 2,
    // so it must not appear under room 1 as well.
    EXPECT_FALSE(documents.count("/interface_1_12.xml")) << "equipment of another room";
}

TEST_P(ServiceConfigurationList, EveryEntryIsSafeAndServed) {
    std::vector<Entry> entries = list("envoyerCfg");
    // Without this lower bound an empty or cut list would pass, as the loop below would have
    // little or nothing to check.
    ASSERT_GT(entries.size(), 150u);
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.trg + entry.name);
        EXPECT_TRUE(pupitre::service::FileListRule::isSafeEntry(entry.src, entry.trg, entry.name));
        ServiceClient::Reply file = get(QString::fromStdString(entry.src + entry.name));
        ASSERT_EQ(file.status, 200);
        if (entry.tp == "xml") {
            pugi::xml_document document;
            EXPECT_TRUE(ServiceClient::parse(file, document));
            // Parsing alone would accept a document without its XML declaration, so the exact
            // opening bytes are checked too.
            EXPECT_TRUE(file.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        } else {
            EXPECT_EQ(file.contentType, "image/png");
            // These four bytes open every PNG file, so a wrong body sent with the right content
            // type is still caught.
            EXPECT_TRUE(file.body.startsWith("\x89PNG"));
        }
    }
}

TEST_P(ServiceConfigurationList, PicturesGoToTheSkinAndActionFolders) {
    std::vector<Entry> entries = list("getImages");
    EXPECT_TRUE(namesOf(entries, "xml").empty()) << "getImages names pictures only";
    std::set<std::string> skin = namesOf(entries, "imgskin");
    std::set<std::string> actions = namesOf(entries, "img");
    for (const char* name : {"/img/skins/mcFondAccueil.png", "/img/skins/mcBtnSalle.png", "/img/skins/btnPower.png",
                             "/img/skins/mcCurseurPageOn.png", "/img/skins/mcActionVide.png"})
        EXPECT_TRUE(skin.count(name)) << name;
    for (const char* name : {"/img/907.png", "/img/140.png", "/img/mcBtnActivite_1.png"})
        EXPECT_TRUE(actions.count(name)) << name;
}

TEST_P(ServiceConfigurationList, LocalFilesHoldTheOnlineAnswersForTheWholeRoom) {
    // Gives the body of the first entry with that name, or an empty one if none has it, which then
    // fails the comparison with the online answer.
    auto served = [&](const std::vector<Entry>& entries, const std::string& name) {
        for (const Entry& entry : entries)
            if (entry.name == name) return get(QString::fromStdString(entry.src + entry.name)).body;
        return QByteArray();
    };
    std::vector<Entry> entries = list("envoyerCfg");
    EXPECT_EQ(served(entries, "fSrc_1.xml"), get(ServiceClient::call("Membre.php", "fgetMesSources")).body);
    EXPECT_EQ(served(entries, "interface_1_1.xml"),
              get(ServiceClient::call("Interface.php", "fgetSome", {{"KMateriel", "1"}})).body);
    pugi::xml_document all;
    QByteArray destinations = served(entries, "fDestCptbl_1.xml");
    ASSERT_TRUE(all.load_buffer(destinations.constData(), std::size_t(destinations.size())));
    // The path matches direct children of the root element only. The file is named for room 1,
    // with no source given, so it has to hold the destinations of all three.
    EXPECT_EQ(all.document_element().select_nodes("DestCptbl").size(), 3u) << "every source of the room";
}

TEST_P(ServiceConfigurationList, PreparedFilesNeedTheirListAndGoAwayWhenDone) {
    std::vector<Entry> entries = list("envoyerCfg");
    ASSERT_FALSE(entries.empty());
    // Refers into `entries`, which must stay unchanged until the end of the test.
    const Entry& first = entries.front();
    EXPECT_EQ(get(QString::fromStdString(first.src + first.name)).status, 200);
    // The file name is a listed one, so the folder part alone must be what makes this a 404.
    EXPECT_EQ(get("cfg/00000000000000000000000000000000/" + QString::fromStdString(first.name)).status, 404);
    EXPECT_EQ(get("1001/salles.xml").status, 404) << "member documents are not files of the service";
    EXPECT_EQ(get("1001/identite.xml").status, 404);

    pugi::xml_document done;
    read(ServiceClient::call("CfgLocale.php", "supprFichiersCfg"), done);
    // The same address answered 200 above, so the change comes from closing the download.
    EXPECT_EQ(get(QString::fromStdString(first.src + first.name)).status, 404);
}

// Two panels of the member set up at the same time, file by file in turns: one that ends first
// and closes its download, then starts more lists, takes nothing from the other.
TEST_P(ServiceConfigurationList, TwoTerminalsDownloadingAtOnceEachGetAWholeCopy) {
    ServiceClient::Identity living, kitchen;
    living.terminal = "1";
    kitchen.terminal = "2";
    // Another skin as well as another terminal, so the two panels do not simply ask for the same
    // pictures.
    kitchen.skin = "2";
    // All four lists are opened before any file is fetched, so each panel has a skin list and a
    // full list open at once.
    std::vector<Entry> livingSkin = list("getImages", living);
    std::vector<Entry> kitchenSkin = list("getImages", kitchen);
    std::vector<Entry> livingAll = list("envoyerCfg", living);
    std::vector<Entry> kitchenAll = list("envoyerCfg", kitchen);
    ASSERT_GT(livingAll.size(), 150u);
    ASSERT_FALSE(kitchenSkin.empty());
    auto fetch = [&](const Entry& entry) { return get(QString::fromStdString(entry.src + entry.name)); };

    std::size_t livingFetched = 0;
    // The second half of the pictures is left until the kitchen panel has closed its download.
    for (std::size_t i = 0; i < livingSkin.size() / 2; ++i) EXPECT_EQ(fetch(livingSkin[i]).status, 200);
    for (const Entry& entry : kitchenSkin) EXPECT_EQ(fetch(entry).status, 200) << entry.name;
    for (const Entry& entry : kitchenAll) {
        EXPECT_EQ(fetch(entry).status, 200) << entry.name;
        // One living room file follows each kitchen file until half are fetched. With 200 files in
        // each list, `livingFetched` stands at 100 after the loop and the other 100 wait for the
        // close.
        if (livingFetched < livingAll.size() / 2) {
            EXPECT_EQ(fetch(livingAll[livingFetched++]).status, 200);
        }
    }
    pugi::xml_document done;
    read(ServiceClient::call("CfgLocale.php", "supprFichiersCfg", {}, kitchen), done);
    // These lists are left open, so they would show whether new downloads of one terminal push out
    // those of another.
    for (int i = 0; i < 5; ++i) list("envoyerCfg", kitchen); // the kitchen panel set up again and again

    for (std::size_t i = livingSkin.size() / 2; i < livingSkin.size(); ++i)
        EXPECT_EQ(fetch(livingSkin[i]).status, 200) << livingSkin[i].name;
    // Goes on from the count reached in the interleaved loop, so each living room file is fetched
    // once, partly before and partly after the kitchen's close.
    for (; livingFetched < livingAll.size(); ++livingFetched) {
        const Entry& entry = livingAll[livingFetched];
        ServiceClient::Reply file = fetch(entry);
        ASSERT_EQ(file.status, 200) << entry.trg << entry.name;
        EXPECT_FALSE(file.body.isEmpty());
    }
    // The five later kitchen lists must not bring the closed one back: its old addresses stay
    // gone.
    EXPECT_EQ(fetch(kitchenAll.front()).status, 404) << "the kitchen's closed download";
    EXPECT_EQ(fetch(kitchenSkin.front()).status, 404) << "its skin pictures are closed with it";
    read(ServiceClient::call("CfgLocale.php", "supprFichiersCfg", {}, living), done);
    // One close per terminal ends both of its lists, the full one and the skin pictures, just as
    // for the kitchen.
    EXPECT_EQ(fetch(livingAll.front()).status, 404);
    EXPECT_EQ(fetch(livingSkin.front()).status, 404);
}

TEST_P(ServiceConfigurationList, AnUnknownSkinIsRefused) {
    ServiceClient::Identity who;
    // Joined to a folder path, this value would step out of that folder, so it must be answered
    // with an error message and not with a list.
    who.skin = "../2";
    EXPECT_EQ(ServiceClient::messageOf(get(ServiceClient::call("CfgLocale.php", "getImages", {}, who))), "MsgErrRequete");
}

// The TEST_P cases above run only for the parameters their suite is instantiated with, which this
// line supplies.
PUPITRE_FOR_EACH_STORE(ServiceConfigurationList);

} // namespace
} // namespace pupitre::test
