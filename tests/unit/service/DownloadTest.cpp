/*
 * Checks where listed files may land, how the download screen fetches and stores them, and how a
 * staged copy replaces the previous one. The path checks and the staging test call their functions
 * directly. The screen tests enter a root state, answer a file list through the scripted HTTP
 * client, then answer the file requests it leads to and inspect storage, progress, message and
 * state. The list has to be answered before file requests exist, and the virtual loop has to run
 * between files so that the next request appears. The fixture's platform holds the HTTP client,
 * the storage and the loop that these steps share.
 */
#include "SetupFixture.h"
#include "platform/display/TextField.h"
#include "service/DownloadTarget.h"
#include "service/StagedCopy.h"

#include <cctype>
#include <functional>
#include <map>
#include <set>
#include "setup/mcChargement.h"

using namespace pupitre;

// localPath joins a target folder and an entry name into a path relative to the storage root, or
// returns an empty result when it refuses. One leading slash in the target is optional: "/img/"
// and "img/" both give a path starting with "img/". A second slash, a leading slash in the name, a
// backslash, an empty name or a ".." segment leads to refusal, even where the ".." would stay
// inside the root, as in "/img/../".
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
            // This has to be an assertion that stops the test, because the next line dereferences
            // the optional and that is undefined when it is empty.
            ASSERT_TRUE(got) << c.name << " in " << c.trg;
            EXPECT_EQ(*got, c.expected);
        } else {
            EXPECT_FALSE(got) << c.name << " in " << c.trg << " gave " << got.value_or("");
        }
    }
    // The explicit length of 6 keeps the NUL and what follows it. Built from a plain literal, the
    // string would end at "a" and the embedded NUL would go untested.
    EXPECT_FALSE(DownloadTarget::localPath(std::string("a\0.xml", 6), "/"));
    // A source is a prefix for the request address, so an empty one is accepted, and dots inside a
    // segment such as "v..2" are too.
    for (const char* ok : {"", "12/", "12/img/skins/", "12/v..2/"}) EXPECT_TRUE(DownloadTarget::safeSource(ok)) << ok;
    // Refused prefixes are those that climb, start at the root, name a scheme, open a query or
    // hold a backslash. "12/../" is refused although it climbs no higher than its start.
    for (const char* bad : {"../", "/abs/", "http://elsewhere/", "a/../../", "x?y=", "a\\", "12/../"})
        EXPECT_FALSE(DownloadTarget::safeSource(bad)) << bad;
}

// A name may hold a subfolder, as "sub/notes.txt" does, but no "?" or "#": in an address those
// would begin a query or a fragment, so something other than the named file would be requested.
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

// One entry of a file list. The src prefix goes into the request address, trg is the local folder,
// and tp decides the treatment: the cases below expect "txt" entries to be fetched but not stored,
// and "imgskin" entries to be dropped unless skin loading is on.
struct File {
    std::string name, src, trg, tp;
};

// The eight-byte signature that starts a PNG file. It holds no NUL, so it can be a plain C string
// and still be joined whole to a std::string.
constexpr const char* Png = "\x89PNG\r\n\x1a\n";

// What the service holds for a name: a document for ".xml", a picture for ".png", text else.
std::string contentOf(const std::string& name, const std::string& version = "") {
    // The size test comes first because size() is unsigned: for a two-letter name, size() - 4
    // would wrap to a huge position and compare would throw.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
        return "<Doc name=\"" + name + "\" v=\"" + version + "\"/>";
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) return Png + name + version;
    return "content of " + name + version;
}

// The storage without the panel's own log.
std::map<std::string, std::string> copyIn(const test::MemoryStorage& storage) {
    // This is a copy of the map, so dropping the log entry here leaves the storage itself
    // untouched.
    auto files = storage.files();
    files.erase("traces.log");
    return files;
}

// Builds the answer the service gives to a list request, keeping the order of the entries. Values
// go in without XML escaping, so entries must not contain markup characters such as "<" or "&". An
// empty vector gives a list element with nothing in it.
std::string list(const std::vector<File>& files) {
    std::string xml = "<CfgLocale>";
    for (const auto& f : files)
        xml += "<fichier src=\"" + f.src + "\" trg=\"" + f.trg + "\" tp=\"" + f.tp + "\">" + f.name + "</fichier>";
    return xml + "</CfgLocale>";
}

} // namespace

class Download : public test::SetupTest {
protected:
    // The download finished in local mode: at the room choice, or past it when the downloaded
    // rooms leave nothing to choose.
    bool atRoomChoice() const {
        return app.globals.CfgLocale() == "1" && (state() == "ChoixSalle" || state() == "ChargementEmetteur");
    }
    // The returned pointer belongs to the root and is good only while the root keeps its download
    // screen. Once a download has finished and the loop has run, it must not be used. The check
    // inside is an EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value.
    mcChargement* enterDownload(RootState state) {
        root().gotoEtat(state);
        auto* screen = dynamic_cast<mcChargement*>(root().clipChargement.get());
        EXPECT_TRUE(screen);
        return screen;
    }
    // Answers every file request in order, failing those whose name is listed.
    void serveFiles(const std::set<std::string>& failing = {}, const std::string& version = "") {
        platform.loopImpl.runPending();
        // The search is repeated after every answer, since the next file is requested only once
        // the previous one is settled. A failed request is settled too, so it is not found again,
        // and the loop ends when findOpen returns a negative index.
        for (int i = platform.httpImpl.findOpen("http://svc/app/12/"); i >= 0; i = platform.httpImpl.findOpen("http://svc/app/12/")) {
            EXPECT_EQ(platform.httpImpl.openCount(), 1u) << "files are fetched one after another; open: " << [&] { std::string s; for (std::size_t k = 0; k < platform.httpImpl.count(); ++k) s += platform.httpImpl.request(k).url + " "; return s; }();
            std::string url = platform.httpImpl.request(i).url;
            std::string name = url.substr(url.rfind('/') + 1);
            if (failing.count(name)) platform.httpImpl.fail(std::size_t(i));
            else platform.httpImpl.answer(std::size_t(i), contentOf(name, version));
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
        // Entries the download takes on, which can exceed the files written: text files and unsafe
        // entries count but leave nothing in storage.
        int counted;
        // Must be listed in ascending path order, because it is compared with paths read from a
        // std::map: "img/5.png" comes before "salle.xml".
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
        {"unsafe entries are counted, not written", false,
         {{"../profil.xml", "12/", "/", "xml"}, {"x.xml", "12/", "/../../", "xml"}, {"y.xml", "../other/", "/", "xml"},
          {"ok.xml", "12/", "/", "xml"}},
         {}, 4, {"ok.xml"}},
        {"names of files not stored are checked too", false,
         {{"../Membre.php?Cmde=getInfo", "12/", "/", "txt"}, {"a..b.xml", "12/", "/", "xml"}}, {}, 2, {"a..b.xml"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from empty storage, otherwise files written by the case before would
        // show up in the comparison.
        platform.storageImpl = test::MemoryStorage();
        app.globals.setChargerSkin(c.chargerSkin);
        auto* screen = enterDownload(RootState::ChargementBDD); // the root asks for the whole configuration
        EXPECT_EQ(screen->TxtChargementEnCours->textContent(), "Chargement de la configuration");
        // Answered without running the loop's later work: the screen goes once the download ends.
        ASSERT_TRUE(platform.httpImpl.answer("CfgLocale.php?Cmde=envoyerCfg", list(c.files)));
        // Count and maximum are read before serveFiles, because the screen pointer is no longer
        // valid after it.
        EXPECT_EQ(screen->download.iNbFichier, c.counted);
        EXPECT_EQ(screen->progressMaximum(), c.counted);
        // When nothing is counted there is no request to answer, and the loop run inside
        // serveFiles is what lets the download end.
        serveFiles(c.failing);
        EXPECT_FALSE(root().clipChargement) << "the download screen is gone with its state";
        std::vector<std::string> written;
        for (const auto& [path, bytes] : copyIn(platform.storageImpl)) {
            written.push_back(path);
            EXPECT_EQ(bytes, contentOf(path.substr(path.rfind('/') + 1))) << path;
        }
        EXPECT_EQ(written, c.written);
        EXPECT_TRUE(atRoomChoice()) << state();
        // A completed configuration download asks the service to remove its files. The skin
        // download and the broken downloads below are checked for not asking.
        EXPECT_NE(platform.httpImpl.findOpen("CfgLocale.php?Cmde=supprFichiersCfg"), -1);
        // An unsafe entry must not even be requested, so the addresses of all requests are
        // searched, not just the storage.
        for (std::size_t k = 0; k < platform.httpImpl.count(); ++k)
            EXPECT_EQ(platform.httpImpl.request(k).url.find("/../"), std::string::npos) << platform.httpImpl.request(k).url;
        // Removes this case's requests, so that the searches of the next case cannot match them.
        platform.httpImpl.clear();
    }
}

TEST_F(Download, ProgressAdvancesOneFileAtATime) {
    auto* screen = enterDownload(RootState::ChargementBDD);
    reply("envoyerCfg", list({{"a.xml", "12/", "/", "xml"}, {"b.xml", "12/", "/", "xml"}}));
    EXPECT_EQ(screen->progressValue(), 0);
    reply("12/a.xml", "<a/>");
    EXPECT_EQ(screen->progressValue(), 1);
    // The request for the second file is the newest one, at index count - 1, which shows that
    // nothing was requested after it.
    EXPECT_EQ(platform.httpImpl.findOpen("12/b.xml"), int(platform.httpImpl.count() - 1));
    // Answered directly, with the loop run only further down, so the screen still exists when the
    // final value of 2 is read.
    ASSERT_TRUE(platform.httpImpl.answer("12/b.xml", "<b/>"));
    EXPECT_EQ(screen->progressValue(), 2);
    platform.loopImpl.runPending();
    EXPECT_EQ(state(), "ChoixSalle");
}

TEST_F(Download, SkinPicturesFinishAtTheModeChoice) {
    app.globals.setChargerSkin(true);
    auto* screen = enterDownload(RootState::ChargementProfil);
    // The test asks for the list itself here, whereas entering ChargementBDD makes the root send
    // its own request.
    screen->getConfig("getImages", "ChargementSkinEnCours");
    reply("getImages", list({{"mcBtnSalle.png", "12/skins/", "/img/skins/", "imgskin"}}));
    EXPECT_TRUE(platform.httpImpl.request(platform.httpImpl.count() - 1).wantBytes);
    // The tail holds a NUL and needs its explicit length of 2. The comparison with the stored file
    // then shows that binary data is not cut at a NUL.
    const std::string picture = std::string(Png) + std::string("\0\x01", 2);
    reply("12/skins/mcBtnSalle.png", picture);
    EXPECT_EQ(platform.storageImpl.files().at("img/skins/mcBtnSalle.png"), picture);
    EXPECT_EQ(state(), "ChoixMode");
    EXPECT_EQ(platform.httpImpl.findOpen("supprFichiersCfg"), -1);
}

// A first disconnected set-up: the skin pictures come with "getImages", and the configuration
// download that follows asks for none of them again.
TEST_F(Download, SkinPicturesAreFetchedOncePerSetUp) {
    int skinFetches = 0;
    // Adds the picture requests seen so far, then clears the record, so that a second call counts
    // only what came after the first.
    auto countSkinFetches = [&] {
        for (std::size_t k = 0; k < platform.httpImpl.count(); ++k)
            if (platform.httpImpl.request(k).url.find("mcBtnSalle.png") != std::string::npos) ++skinFetches;
        platform.httpImpl.clear();
    };
    app.globals.setChargerSkin(true);
    auto* screen = enterDownload(RootState::ChargementProfil);
    screen->getConfig("getImages", "ChargementSkinEnCours");
    reply("getImages", list({{"mcBtnSalle.png", "12/skins/", "/img/skins/", "imgskin"}}));
    reply("12/skins/mcBtnSalle.png", contentOf("mcBtnSalle.png"));
    ASSERT_EQ(state(), "ChoixMode");
    // The first download switches skin loading off. That is why the next list, which names the
    // same picture and one document, counts 1 file instead of 2.
    EXPECT_FALSE(app.globals.bChargerSkin());
    countSkinFetches();
    screen = enterDownload(RootState::ChargementBDD);
    reply("envoyerCfg", list({{"mcBtnSalle.png", "12/skins/", "/img/skins/", "imgskin"}, {"salle.xml", "12/", "/", "xml"}}));
    EXPECT_EQ(screen->download.iNbFichier, 1);
    serveFiles();
    EXPECT_TRUE(atRoomChoice()) << state();
    countSkinFetches();
    EXPECT_EQ(skinFetches, 1);
}

TEST_F(Download, ListFailureOrRefusalGoesBackToSignIn) {
    auto* screen = enterDownload(RootState::ChargementBDD);
    ASSERT_TRUE(platform.httpImpl.fail("envoyerCfg"));
    // The message carries the state to go to next as its Etiquette, here the sign-in.
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Pas de réseau");
    EXPECT_EQ(root().MessageUtilisateur->Etiquette(), RootState::Connexion);
    // The second attempt reuses the same screen, which is still there while the message is shown.
    screen->getConfig("envoyerCfg", "ChargementProfilEnCours");
    // This request succeeds as far as HTTP goes. The refusal is in the Msg element, whose code is
    // turned into the text shown to the user.
    reply("envoyerCfg", "<CfgLocale><Msg>MsgErrIdentification</Msg></CfgLocale>");
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Identifiants refusés");
    EXPECT_TRUE(platform.storageImpl.files().empty());
}

namespace {

// The order matters, as files are requested in list order and the breakdowns strike at different
// places. Failing "salle.xml" stops at the first file, while failing "6.png" comes after five good
// ones, none of which may reach the copy.
const std::vector<File> WholeConfiguration = {
    {"salle.xml", "12/", "/", "xml"},       {"actions.xml", "12/", "/", "xml"}, {"5.png", "12/img/", "/img/", "img"},
    {"notes.txt", "12/", "/", "txt"},       {"globalc.xml", "12/", "/", "xml"}, {"6.png", "12/img/", "/img/", "img"},
};

// How the service or the network lets the download down, on the file named, or from it on.
struct Breakdown {
    const char* title;
    const char* file;
    // Receives the index of the open request for the named file, and either settles that request
    // or moves the virtual clock while it stays open.
    std::function<void(test::ScriptedHttp& http, std::size_t request, test::VirtualLoop& loop)> act;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Breakdown. Without it, failures would print the parameter as raw bytes.
void PrintTo(const Breakdown& b, std::ostream* os) { *os << b.title; }

// Makes a status 200 result whose announced length can differ from its body. The truncated case
// announces 4096 bytes but delivers a well-formed document of 25, so only the length gives the cut
// away.
HttpResult okAnswer(std::string body, std::int64_t announced = -1) {
    HttpResult r;
    r.ok = true;
    r.status = 200;
    r.body = std::move(body);
    r.announcedLength = announced;
    return r;
}

} // namespace

class DownloadBreakdown : public Download, public ::testing::WithParamInterface<Breakdown> {
protected:
    // The copy of an earlier download, which every failure must leave as it was.
    void SetUp() override {
        Download::SetUp();
        // substr(1) drops the leading slash of the target: "/img/" with "5.png" becomes
        // "img/5.png". Targets in WholeConfiguration must therefore start with a slash.
        for (const File& f : WholeConfiguration)
            if (f.tp != "txt") platform.storageImpl.write(f.trg.substr(1) + f.name, contentOf(f.name, "old"));
        // This file is in no list, so it shows that a failed download leaves unrelated local files
        // alone as well.
        platform.storageImpl.write("monTerminal.xml", "<Terminal/>");
        previous = copyIn(platform.storageImpl);
    }
    std::map<std::string, std::string> previous;
};

TEST_P(DownloadBreakdown, LeavesThePreviousCopyByteForByteAndSaysSo) {
    const Breakdown& b = GetParam();
    // Ties request timeouts to the virtual loop, so that the stalled case can end by advancing the
    // clock instead of waiting.
    platform.httpImpl.timeOutOn(platform.loopImpl);
    auto* screen = enterDownload(RootState::ChargementBDD);
    reply("envoyerCfg", list(WholeConfiguration));
    bool broken = false;
    for (int i = platform.httpImpl.findOpen("http://svc/app/12/"); i >= 0 && !broken;
         i = platform.httpImpl.findOpen("http://svc/app/12/")) {
        std::string url = platform.httpImpl.request(std::size_t(i)).url;
        std::string name = url.substr(url.rfind('/') + 1);
        // Files before the chosen one get good "new" content, so the later comparison would reveal
        // any of them written too early.
        if (name == b.file) {
            b.act(platform.httpImpl, std::size_t(i), platform.loopImpl);
            broken = true;
        } else {
            platform.httpImpl.answer(std::size_t(i), contentOf(name, "new"));
        }
        platform.loopImpl.runPending();
    }
    ASSERT_TRUE(broken) << "the download asked for " << b.file;
    EXPECT_LT(screen->progressValue(), WholeConfiguration.size());
    // Covers contents as well as names, so both a replaced file and a leftover staged file would
    // fail here.
    EXPECT_EQ(copyIn(platform.storageImpl), previous);
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Pas de réseau");
    EXPECT_EQ(root().MessageUtilisateur->Etiquette(), RootState::Connexion);
    EXPECT_EQ(platform.httpImpl.findOpen("supprFichiersCfg"), -1);
    EXPECT_EQ(platform.httpImpl.openCount("http://svc/app/12/"), 0u) << "nothing more is fetched";
    EXPECT_NE(app.globals.CfgLocale(), "1");

    // The message leads back to the sign-in, from where a second try goes through.
    platform.loopImpl.advance(5000);
    EXPECT_EQ(state(), "Connexion");
    // Forgets the requests of the first try, so that serveFiles finds only those of the second.
    platform.httpImpl.clear();
    platform.storageImpl.setFailing(false);
    enterDownload(RootState::ChargementBDD);
    reply("envoyerCfg", list(WholeConfiguration));
    serveFiles({}, "new");
    EXPECT_TRUE(atRoomChoice()) << state();
    for (const File& f : WholeConfiguration)
        if (f.tp != "txt") {
            EXPECT_EQ(platform.storageImpl.read(f.trg.substr(1) + f.name), contentOf(f.name, "new"));
        }
    // After a successful swap nothing may remain under the paths the staging keeps for itself.
    for (const auto& [path, bytes] : platform.storageImpl.files())
        EXPECT_FALSE(StagedCopy::reserved(path)) << "left in the staging folder: " << path;
}

// The rows cover content of the wrong kind, an error status, a short body, a failed connection and
// a request that never settles. The garbage row gives its length of 11 because its second byte is
// a NUL. Each file named must be in WholeConfiguration, or the breakdown would never be triggered.
INSTANTIATE_TEST_SUITE_P(
    Download, DownloadBreakdown,
    ::testing::Values(
        Breakdown{"garbage", "actions.xml",
                  [](auto& http, std::size_t i, auto&) { http.answer(i, std::string("\x8f\x00\xfe\x12garbage", 11)); }},
        Breakdown{"an HTML error page with status 200", "actions.xml",
                  [](auto& http, std::size_t i, auto&) {
                      // The unclosed "hr" keeps this page from parsing as XML. The row after it
                      // uses a page that does parse, so a check for well-formed content alone
                      // would not be enough to refuse it.
                      http.answer(i, "<!DOCTYPE html><html><head><title>502</title></head><body><h1>Bad "
                                     "Gateway</h1><hr><p>nginx</p></body></html>");
                  }},
        Breakdown{"a well-formed HTML page with status 200", "salle.xml",
                  [](auto& http, std::size_t i, auto&) { http.answer(i, "<html><body>Maintenance</body></html>"); }},
        Breakdown{"garbage for a picture", "5.png",
                  [](auto& http, std::size_t i, auto&) { http.answer(i, "<html><body>Not found</body></html>"); }},
        Breakdown{"status 500", "globalc.xml",
                  [](auto& http, std::size_t i, auto&) { http.answer(i, "<Erreur/>", 500); }},
        Breakdown{"connection dropped mid-file", "actions.xml",
                  [](auto& http, std::size_t i, auto&) { http.settle(i, okAnswer("<Doc name=\"actions.xml\"/>", 4096)); }},
        Breakdown{"connection dropped mid-file, as the client tells it", "6.png",
                  [](auto& http, std::size_t i, auto&) { http.fail(i, "connection closed by the server"); }},
        Breakdown{"connection dropped mid-list", "notes.txt",
                  [](auto& http, std::size_t i, auto&) { http.fail(i, "connection refused"); }},
        Breakdown{"a stalled file", "globalc.xml",
                  [](auto&, std::size_t, test::VirtualLoop& loop) { loop.advance(ServiceRequests::IdleTimeoutMs); }}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names and requires them
        // to be unique, so titles must still differ after the replacement. "status 500" becomes
        // "status_500".
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char c : std::string(info.param.title)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(Download, AFullDiskLeavesThePreviousCopyAndSaysSo) {
    platform.storageImpl.write("salle.xml", "<Doc v=\"old\"/>");
    auto previous = copyIn(platform.storageImpl);
    enterDownload(RootState::ChargementBDD);
    reply("envoyerCfg", list({{"salle.xml", "12/", "/", "xml"}, {"actions.xml", "12/", "/", "xml"}}));
    reply("12/salle.xml", contentOf("salle.xml", "new"));
    // Storage starts failing between the two files: the first has already been received, the
    // second cannot be kept.
    platform.storageImpl.setFailing(true);
    reply("12/actions.xml", contentOf("actions.xml", "new"));
    auto local = copyIn(platform.storageImpl);
    // A storage that refuses changes cannot clear the staged files either, so they are left out
    // before comparing with the previous copy.
    std::erase_if(local, [](const auto& file) { return StagedCopy::reserved(file.first); });
    EXPECT_EQ(local, previous);
    EXPECT_EQ(root().MessageUtilisateur->Message(), "Pas de réseau");
    // What the full disk kept from being cleared goes at the next start.
    platform.storageImpl.setFailing(false);
    // After recovery the comparison no longer filters reserved paths, so the staged remains have
    // to be gone.
    ASSERT_TRUE(StagedCopy::recover(platform.storageImpl));
    EXPECT_EQ(copyIn(platform.storageImpl), previous);
}

TEST_F(Download, ALargeFileMovesTheBarWhileItArrives) {
    auto* screen = enterDownload(RootState::ChargementBDD);
    reply("envoyerCfg", list({{"a.xml", "12/", "/", "xml"}, {"b.xml", "12/", "/", "xml"}}));
    reply("12/a.xml", "<a/>");
    int i = platform.httpImpl.findOpen("12/b.xml");
    ASSERT_GE(i, 0);
    const auto& progress = platform.httpImpl.request(std::size_t(i)).progress;
    ASSERT_TRUE(progress);
    // The bar shows finished files plus the received share of the current one: 1 + 250 / 1000 =
    // 1.25. At 1000 of 1000 it reaches 2, before the request has even been answered.
    progress(250, 1000);
    EXPECT_DOUBLE_EQ(screen->progressValue(), 1.25);
    progress(1000, 1000);
    EXPECT_DOUBLE_EQ(screen->progressValue(), 2);
    EXPECT_EQ(platform.httpImpl.request(std::size_t(i)).maxBytes, HttpRequest::DocumentLimit);
}

// A crash at any point of the swap leaves, once the panel starts again, the whole old copy or
// the whole new one.
TEST(StagedCopy, ACrashAnywhereLeavesTheWholeOldCopyOrTheWholeNewOne) {
    const std::map<std::string, std::string> oldCopy = {
        {"salle.xml", "old salle"}, {"img/5.png", "old 5"}, {"monTerminal.xml", "terminal"}};
    const std::map<std::string, std::string> newFiles = {
        {"salle.xml", "new salle"}, {"img/5.png", "new 5"}, {"img/skins/fond.png", "new fond"}};
    // The expected result is a merge: two files replaced, "img/skins/fond.png" added and
    // "monTerminal.xml" kept, four in all. A commit must not remove files that the new set does
    // not name.
    std::map<std::string, std::string> newCopy = oldCopy;
    for (const auto& [path, bytes] : newFiles) newCopy[path] = bytes;
    bool sawOld = false, sawNew = false;
    // Each round lets one more storage change through before failure. The limit of 20 has to
    // exceed the changes of a whole swap: if the swap grew past it, no round would complete and
    // the limit would need raising.
    for (int changes = 0; changes < 20; ++changes) {
        SCOPED_TRACE("crash after " + std::to_string(changes) + " changes");
        test::MemoryStorage storage;
        for (const auto& [path, bytes] : oldCopy) storage.write(path, bytes);
        // Set after the old copy is written, so that those writes do not use up the allowed
        // changes.
        storage.failAfter(changes);
        StagedCopy staging(storage);
        bool done = staging.begin();
        // The && stops calling the staging at the first failure, as a crashed panel would do
        // nothing more.
        for (const auto& [path, bytes] : newFiles) done = done && staging.keep(path, bytes);
        done = done && staging.commit();
        // The panel starts again.
        storage.failAfter(-1);
        ASSERT_TRUE(StagedCopy::recover(storage));
        const auto& files = storage.files();
        if (files == oldCopy) sawOld = true;
        else if (files == newCopy) sawNew = true;
        else ADD_FAILURE() << "a mixed copy";
        // A swap reported as done must give the new copy. One that was not may end either way,
        // since recovery can undo it or complete it.
        if (done) {
            EXPECT_EQ(files, newCopy);
        }
    }
    // Both outcomes must have occurred, otherwise the loop would not have covered both sides of
    // the point where the new copy takes over.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}
