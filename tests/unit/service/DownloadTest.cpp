#include "SetupFixture.h"
#include "platform/display/TextField.h"
#include "service/DownloadTarget.h"

#include <set>
#include "setup/mcChargement.h"

using namespace pupitre;

TEST(DownloadTarget, WhereEntriesLand) {
    struct Case {
        const char* name;
        const char* trg;
        const char* expected; // nullptr: refused
    } cases[] = {
        {"salle.xml", "/", "salle.xml"},
        {"mcBtnSalle.png", "/img/skins/", "img/skins/mcBtnSalle.png"},
        {"12.png", "/img/", "img/12.png"},
        {"a.png", "img/", "img/a.png"},
        {"../profil.xml", "/", nullptr},
        {"x.xml", "/../", nullptr},
        {"x.xml", "/img/../../", nullptr},
        {"/etc/passwd", "/", nullptr},
        {"x.xml", "//etc/", nullptr},
        {"a\\b.xml", "/", nullptr},
        {"x.xml", "\\img\\", nullptr},
        {"", "/", nullptr},
        // ".." is refused as a path segment only.
        {"a..b.png", "/img/", "img/a..b.png"},
        {"..png", "/", "..png"},
        {"x.xml", "/img..old/", "img..old/x.xml"},
        {"..", "/", nullptr},
        {"x.xml", "/img/../", nullptr},
        {"img/../x.xml", "/", nullptr},
    };
    for (const auto& c : cases) {
        auto got = DownloadTarget::localPath(c.name, c.trg);
        if (c.expected) {
            ASSERT_TRUE(got) << c.name << " in " << c.trg;
            EXPECT_EQ(*got, c.expected);
        } else {
            EXPECT_FALSE(got) << c.name << " in " << c.trg << " gave " << got.value_or("");
        }
    }
    EXPECT_FALSE(DownloadTarget::localPath(std::string("a\0.xml", 6), "/"));
    for (const char* ok : {"", "12/", "12/img/skins/", "12/v..2/"}) EXPECT_TRUE(DownloadTarget::safeSource(ok)) << ok;
    for (const char* bad : {"../", "/abs/", "http://elsewhere/", "a/../../", "x?y=", "a\\", "12/../"})
        EXPECT_FALSE(DownloadTarget::safeSource(bad)) << bad;
}

TEST(DownloadTarget, FileNamesAsTheyAreAskedFor) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"notes.txt", true},      {"a..b.png", true},    {"sub/notes.txt", true}, {"..", false},
        {"../x.txt", false},      {"a/../../x", false},  {"/etc/passwd", false},  {"", false},
        {"x.php?Cmde=a", false},  {"x#frag", false},     {"a\\b", false},        {"http://h/x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DownloadTarget::safeName(c.name), c.safe) << c.name;
}

namespace {

struct File {
    std::string name, src, trg, tp;
};

std::string list(const std::vector<File>& files) {
    std::string xml = "<CfgLocale>";
    for (const auto& f : files)
        xml += "<fichier src=\"" + f.src + "\" trg=\"" + f.trg + "\" tp=\"" + f.tp + "\">" + f.name + "</fichier>";
    return xml + "</CfgLocale>";
}

} // namespace

class Download : public test::SetupTest {
protected:
    mcChargement* enterDownload(const std::string& state) {
        root().gotoEtat(state);
        auto* screen = dynamic_cast<mcChargement*>(root().clipChargement.get());
        EXPECT_TRUE(screen);
        return screen;
    }
    // Answers every file request in order, failing those whose name is listed.
    void serveFiles(const std::set<std::string>& failing = {}) {
        platform.loopImpl.runPending();
        for (int i = platform.httpImpl.findOpen("http://svc/app/12/"); i >= 0; i = platform.httpImpl.findOpen("http://svc/app/12/")) {
            EXPECT_EQ(platform.httpImpl.openCount(), 1u) << "files are fetched one after another; open: " << [&] { std::string s; for (std::size_t k = 0; k < platform.httpImpl.count(); ++k) s += platform.httpImpl.request(k).url + " "; return s; }();
            std::string url = platform.httpImpl.request(i).url;
            std::string name = url.substr(url.rfind('/') + 1);
            if (failing.count(name)) platform.httpImpl.fail(std::size_t(i));
            else platform.httpImpl.answer(std::size_t(i), "content of " + name);
            platform.loopImpl.runPending();
        }
        platform.loopImpl.runPending();
    }
};

TEST_F(Download, FileListsAreCountedSkippedStoredAndFinished) {
    struct Case {
        const char* title;
        bool chargerSkin;
        std::vector<File> files;
        std::set<std::string> failing;
        int counted;
        std::vector<std::string> written;
    };
    std::vector<Case> cases = {
        {"documents and pictures", false,
         {{"salle.xml", "12/", "/", "xml"}, {"5.png", "12/img/", "/img/", "img"}, {"notes.txt", "12/", "/", "txt"}},
         {}, 3, {"img/5.png", "salle.xml"}},
        {"skin pictures dropped", false,
         {{"mcBtnSalle.png", "12/skins/", "/img/skins/", "imgskin"}, {"salle.xml", "12/", "/", "xml"}}, {}, 1,
         {"salle.xml"}},
        {"skin pictures kept", true, {{"mcBtnSalle.png", "12/skins/", "/img/skins/", "imgskin"}}, {}, 1,
         {"img/skins/mcBtnSalle.png"}},
        {"only skin pictures", false, {{"a.png", "12/", "/img/skins/", "imgskin"}}, {}, 0, {}},
        {"a failed file is skipped", false,
         {{"a.xml", "12/", "/", "xml"}, {"b.xml", "12/", "/", "xml"}, {"c.xml", "12/", "/", "xml"}}, {"b.xml"}, 3,
         {"a.xml", "c.xml"}},
        {"unsafe entries are counted, not written", false,
         {{"../profil.xml", "12/", "/", "xml"}, {"x.xml", "12/", "/../../", "xml"}, {"y.xml", "../other/", "/", "xml"},
          {"ok.xml", "12/", "/", "xml"}},
         {}, 4, {"ok.xml"}},
        {"names of files not stored are checked too", false,
         {{"../Membre.php?Cmde=getInfo", "12/", "/", "txt"}, {"a..b.xml", "12/", "/", "xml"}}, {}, 2, {"a..b.xml"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        platform.storageImpl = test::MemoryStorage();
        app.globals.bChargerSkin = c.chargerSkin;
        auto* screen = enterDownload("ChargementBDD"); // the root asks for the whole configuration
        EXPECT_EQ(screen->TxtChargementEnCours->textContent(), "Chargement de la configuration");
        // Answered without running the loop's later work: the screen goes once the download ends.
        ASSERT_TRUE(platform.httpImpl.answer("CfgLocale.php?Cmde=envoyerCfg", list(c.files)));
        EXPECT_EQ(screen->download.iNbFichier, c.counted);
        EXPECT_EQ(screen->progressMaximum(), c.counted);
        serveFiles(c.failing);
        EXPECT_FALSE(root().clipChargement) << "the download screen is gone with its state";
        std::vector<std::string> written;
        for (const auto& [path, bytes] : platform.storageImpl.files()) written.push_back(path);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(state(), "ChoixSalle");
        EXPECT_EQ(app.globals.CfgLocale, "1");
        EXPECT_NE(platform.httpImpl.findOpen("CfgLocale.php?Cmde=supprFichiersCfg"), -1);
        for (std::size_t k = 0; k < platform.httpImpl.count(); ++k)
            EXPECT_EQ(platform.httpImpl.request(k).url.find("/../"), std::string::npos) << platform.httpImpl.request(k).url;
        platform.httpImpl.clear();
    }
}

TEST_F(Download, ProgressAdvancesOneFileAtATime) {
    auto* screen = enterDownload("ChargementBDD");
    reply("envoyerCfg", list({{"a.xml", "12/", "/", "xml"}, {"b.xml", "12/", "/", "xml"}}));
    EXPECT_EQ(screen->progressValue(), 0);
    reply("12/a.xml", "<a/>");
    EXPECT_EQ(screen->progressValue(), 1);
    EXPECT_EQ(platform.httpImpl.findOpen("12/b.xml"), int(platform.httpImpl.count() - 1));
    ASSERT_TRUE(platform.httpImpl.answer("12/b.xml", "<b/>"));
    EXPECT_EQ(screen->progressValue(), 2);
    platform.loopImpl.runPending();
    EXPECT_EQ(state(), "ChoixSalle");
}

TEST_F(Download, SkinPicturesFinishAtTheModeChoice) {
    app.globals.bChargerSkin = true;
    auto* screen = enterDownload("ChargementProfil");
    screen->getConfig("getImages", "ChargementSkinEnCours");
    reply("getImages", list({{"mcBtnSalle.png", "12/skins/", "/img/skins/", "imgskin"}}));
    EXPECT_TRUE(platform.httpImpl.request(platform.httpImpl.count() - 1).wantBytes);
    reply("12/skins/mcBtnSalle.png", std::string("\x89PNG\0\x01", 6));
    EXPECT_EQ(platform.storageImpl.files().at("img/skins/mcBtnSalle.png"), std::string("\x89PNG\0\x01", 6));
    EXPECT_EQ(state(), "ChoixMode");
    EXPECT_EQ(platform.httpImpl.findOpen("supprFichiersCfg"), -1);
}

// A first disconnected set-up: the skin pictures come with "getImages", and the configuration
// download that follows asks for none of them again.
TEST_F(Download, SkinPicturesAreFetchedOncePerSetUp) {
    int skinFetches = 0;
    auto countSkinFetches = [&] {
        for (std::size_t k = 0; k < platform.httpImpl.count(); ++k)
            if (platform.httpImpl.request(k).url.find("mcBtnSalle.png") != std::string::npos) ++skinFetches;
        platform.httpImpl.clear();
    };
    app.globals.bChargerSkin = true;
    auto* screen = enterDownload("ChargementProfil");
    screen->getConfig("getImages", "ChargementSkinEnCours");
    reply("getImages", list({{"mcBtnSalle.png", "12/skins/", "/img/skins/", "imgskin"}}));
    reply("12/skins/mcBtnSalle.png", "png");
    ASSERT_EQ(state(), "ChoixMode");
    EXPECT_FALSE(app.globals.bChargerSkin);
    countSkinFetches();
    screen = enterDownload("ChargementBDD");
    reply("envoyerCfg", list({{"mcBtnSalle.png", "12/skins/", "/img/skins/", "imgskin"}, {"salle.xml", "12/", "/", "xml"}}));
    EXPECT_EQ(screen->download.iNbFichier, 1);
    serveFiles();
    EXPECT_EQ(state(), "ChoixSalle");
    countSkinFetches();
    EXPECT_EQ(skinFetches, 1);
}

TEST_F(Download, ListFailureOrRefusalGoesBackToSignIn) {
    auto* screen = enterDownload("ChargementBDD");
    ASSERT_TRUE(platform.httpImpl.fail("envoyerCfg"));
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Pas de réseau");
    EXPECT_EQ(root().MessageUtilisateur->Etiquette(), "Connexion");
    screen->getConfig("envoyerCfg", "ChargementProfilEnCours");
    reply("envoyerCfg", "<CfgLocale><Msg>MsgErrIdentification</Msg></CfgLocale>");
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Identifiants refusés");
    EXPECT_TRUE(platform.storageImpl.files().empty());
}
