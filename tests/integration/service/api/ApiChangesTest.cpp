// Changes through the API against what others do meanwhile: the revision read (If-Match) and
// the 409 with the current state, a panel's edit between a read and a change; deletes of what
// is still referred to; pictures; and the home's archive out and back in as one unit.
#include "service/api/ApiHarness.h"

#include "api/HomeArchive.h"

#include "support/PeerProcess.h"

#include <QFile>

#include <cstring>
#include <set>

namespace pupitre::test {
namespace {

using Tab = ApiHarness::Tab;
using service::HomeArchive;

// Adds nothing to ApiTest; it gives these tests a suite name of their own, which the last line of
// the file needs to run them.
class ApiChanges : public ApiTest {};

TEST_P(ApiChanges, ASecondTabWithAnOlderRevisionGetsTheCurrentStateNotAnOverwrite) {
    Tab first = api->signedIn();
    Tab second = api->signedIn();
    ApiHarness::Reply read = api->get(first, "/api/rooms/1");
    // Both tabs now hold the same revision, so whichever changes the room first makes the other's
    // out of date.
    ASSERT_EQ(api->get(second, "/api/rooms/1").etag(), read.etag());
    ApiHarness::Reply changed = api->put(first, "/api/rooms/1", Json{{"LElement", "Séjour"}}, read.etag());
    ASSERT_EQ(changed.status, 200);
    EXPECT_NE(changed.etag(), read.etag());
    ApiHarness::Reply late = api->put(second, "/api/rooms/1", Json{{"LElement", "Salle à manger"}}, read.etag());
    EXPECT_EQ(late.status, 409);
    EXPECT_EQ(late.errorKey(), "MsgApiConflit");
    // The refusal carries the room as it is now and its revision, so a client can show the
    // difference and try again without another read.
    EXPECT_EQ(late.json()["error"]["current"]["LElement"], "Séjour");
    EXPECT_EQ(late.etag(), changed.etag());
    EXPECT_NE(api->file("1001/salles.xml")->find("Séjour"), std::string::npos);
    // With the revision it was just given, the second tab's change goes through.
    EXPECT_EQ(api->put(second, "/api/rooms/1", Json{{"LElement", "Salle à manger"}}, late.etag()).status, 200);
    // A delete with an old revision is refused the same way.
    EXPECT_EQ(api->remove(first, "/api/rooms/1", changed.etag()).status, 409);
    // Without a revision at all: refused, not guessed.
    ApiHarness::Reply blind = api->put(first, "/api/rooms/1", Json{{"LElement", "x"}}, std::nullopt);
    EXPECT_EQ(blind.status, 428);
    EXPECT_EQ(blind.errorKey(), "MsgApiRevision");
}

TEST_P(ApiChanges, APanelEditBetweenTheReadAndTheChangeIsNotOverwritten) {
    Tab tab = api->signedIn();
    ApiHarness::Reply read = api->get(tab, "/api/pages/1");
    ASSERT_EQ(read.status, 200);
    std::string moved = api->panel("Interface.php?Cmde=fsetPosMatrice&KMateriel=1&KAction=103&Page=0&PosMatrice=mcC3");
    ASSERT_NE(moved.find("<Resultat>OK</Resultat>"), std::string::npos) << moved;
    Json page = read.json();
    // The tab changes the second place while the panel has moved the first. The page is sent
    // whole, so storing it would put the first place back where it was at the time of the read,
    // though the two edits do not touch the same place.
    page["Place"][1]["@PsMtrc"] = "mcD4";
    ApiHarness::Reply late = api->put(tab, "/api/pages/1", page, read.etag());
    EXPECT_EQ(late.status, 409) << late.body;
    EXPECT_EQ(late.json()["error"]["current"]["Place"][0]["@PsMtrc"], "mcC3") << "the panel's move is what is there";
    EXPECT_NE(api->file("1001/interfaces.xml")->find("PsMtrc=\"mcC3\""), std::string::npos);
    // The whole home's revision is stale too.
    Tab other = api->signedIn();
    // Read after the first panel move, so it is the second move, to mcC4, that makes it out of
    // date. That move touches no room, yet the room's change is refused: the home's revision
    // covers all kinds.
    std::string home = api->get(other, "/api/home").etag();
    api->panel("Interface.php?Cmde=fsetPosMatrice&KMateriel=1&KAction=103&Page=0&PosMatrice=mcC4");
    EXPECT_EQ(api->put(other, "/api/rooms/1", Json{{"LElement", "x"}}, home).status, 409);
}

TEST_P(ApiChanges, TheWholeHomesRevisionOrTheKindsOwnIsAccepted) {
    Tab tab = api->signedIn();
    ApiHarness::Reply home = api->get(tab, "/api/home");
    std::string rooms = home.json()["revisions"]["rooms"];
    // The revision listed in the home is the one the kind's own list answers with, so a client
    // that has read the home can change a kind without reading it again.
    EXPECT_EQ(rooms, api->get(tab, "/api/rooms").etag());
    EXPECT_EQ(api->put(tab, "/api/rooms/2", Json{{"LElement", "Cuisine d'été"}}, home.etag()).status, 200);
    // Another kind changed since the home was read: its own revision still holds, the home's does not.
    std::string categories = home.json()["revisions"]["categories"];
    // The change to room 2 above gave the home a new revision but left that of the categories
    // alone. The first request is therefore refused and the second, with the categories' own
    // revision, passes.
    EXPECT_EQ(api->put(tab, "/api/categories/1", Json{{"LElement", "TV"}}, home.etag()).status, 409);
    EXPECT_EQ(api->put(tab, "/api/categories/1", Json{{"LElement", "TV"}}, categories).status, 200);
    // A second read of an unchanged home answers the same bytes.
    ApiHarness::Reply again = api->get(tab, "/api/home");
    EXPECT_EQ(api->get(tab, "/api/home").body, again.body);
    EXPECT_NE(again.etag(), home.etag());
}

TEST_P(ApiChanges, DeletingWhatIsStillReferredToIsRefusedUnlessTheReferencesGoToo) {
    Tab tab = api->signedIn();
    // The revision of the whole list serves as the If-Match for a single piece of equipment.
    std::string revision = api->get(tab, "/api/equipment").etag();
    std::optional<std::string> actions = api->file("1001/actions.xml");
    ApiHarness::Reply refused = api->remove(tab, "/api/equipment/1", revision);
    ASSERT_EQ(refused.status, 409) << refused.body;
    EXPECT_EQ(refused.errorKey(), "MsgApiReference");
    std::set<std::string> kinds;
    Json references = refused.json()["error"]["references"];
    // A set, because several references may be of one kind and only the kinds are looked at.
    for (const Json& reference : references) kinds.insert(reference.value("kind", std::string()));
    EXPECT_TRUE(kinds.count("actions")) << refused.body;
    EXPECT_TRUE(kinds.count("pages")) << refused.body;
    EXPECT_TRUE(kinds.count("rooms/1/masterSeqAV")) << refused.body;
    EXPECT_EQ(api->file("1001/actions.xml"), actions) << "nothing was removed";
    // The revision is read just before, so the 409 comes from what still refers to the category
    // and not from an old revision.
    ApiHarness::Reply category = api->remove(tab, "/api/categories/1", api->get(tab, "/api/categories").etag());
    EXPECT_EQ(category.status, 409);

    // The revision read at the start is still good, since the refused delete changed nothing.
    ApiHarness::Reply cascaded = api->remove(tab, "/api/equipment/1?cascade=1", revision);
    ASSERT_EQ(cascaded.status, 204) << cascaded.body;
    EXPECT_EQ(api->get(tab, "/api/equipment/1").status, 404);
    EXPECT_EQ(api->get(tab, "/api/pages/1").status, 404);
    EXPECT_EQ(api->get(tab, "/api/actions/101").status, 404);
    // Joins all XML documents of the home so that one search finds a leftover reference in any of
    // them. The size test comes before substr because size() - 4 would wrap round for a shorter
    // name and substr would throw.
    std::string everything;
    for (const std::string& file : api->files("1001/"))
        if (file.size() > 4 && file.substr(file.size() - 4) == ".xml") everything += *api->file("1001/" + file);
    EXPECT_EQ(everything.find("<KMtrl>1</KMtrl>"), std::string::npos) << "no step or action names it any more";
    // Equipment is named both as an element and as an attribute, so both spellings have to be
    // gone.
    EXPECT_EQ(everything.find("KMtrl=\"1\""), std::string::npos);
    // Also shows that the searches above had something to look through; on an empty text they
    // would pass as well.
    EXPECT_NE(everything.find("<KMtrl>2</KMtrl>"), std::string::npos) << "the others stay";
    // What the panel downloads stays whole.
    EXPECT_NE(api->panel("Membre.php?Cmde=fgetMonMateriel").find("<KMtrl>2</KMtrl>"), std::string::npos);

    // A room goes with its documents, its equipment and what refers to that.
    ASSERT_EQ(api->remove(tab, "/api/rooms/3?cascade=1", api->get(tab, "/api/rooms").etag()).status, 204);
    EXPECT_FALSE(api->file("1001/salles/3/activites.xml").has_value());
    EXPECT_EQ(api->file("1001/materiel.xml")->find("KSll=\"3\""), std::string::npos);
    // Something nothing refers to goes at once.
    ApiHarness::Reply created = api->post(tab, "/api/categories", Json{{"LElement", "Console"}});
    ASSERT_EQ(created.status, 201);
    // The revision answered when the category was created serves for its removal, with no read in
    // between.
    EXPECT_EQ(api->remove(tab, "/api/categories/" + created.json()["KElement"].get<std::string>(), created.etag()).status, 204);
}

// Gives an empty string when the file cannot be opened, which the picture test checks before it
// goes on.
std::string demoPicture() {
    QFile file(PeerProcess::built("demo/1001/img/130.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST_P(ApiChanges, PicturesArePngsOfBoundedSize) {
    Tab tab = api->signedIn();
    std::string png = demoPicture();
    ASSERT_FALSE(png.empty());
    ApiHarness::Reply stored = api->send(tab, {"PUT", "/api/pictures/nouveau.png", png, "image/png"});
    EXPECT_EQ(stored.status, 201) << stored.body;
    EXPECT_EQ(api->file("1001/img/nouveau.png"), png);
    ApiHarness::Reply back = api->get(tab, "/api/pictures/nouveau.png");
    EXPECT_EQ(back.body, png);
    EXPECT_EQ(back.header("Content-Type"), "image/png");
    // The text is long enough not to be refused for being too short, so it is the missing PNG
    // signature that counts.
    EXPECT_EQ(api->send(tab, {"PUT", "/api/pictures/faux.png", "GIF89a not a png at all, long enough to pass the size", "image/png"}).errorKey(),
              "MsgApiImage");
    EXPECT_EQ(api->send(tab, {"PUT", "/api/pictures/faux.png", png, "image/gif"}).status, 415);
    // These 3 MiB are no PNG either, yet the answer is 413 and not the picture error: the size is
    // judged before the content.
    EXPECT_EQ(api->send(tab, {"PUT", "/api/pictures/faux.png", std::string(3 * 1024 * 1024, 'x'), "image/png"}).status, 413);
    EXPECT_EQ(api->send(tab, {"PUT", "/api/pictures/faux.svg", png, "image/png"}).status, 404);
    // None of the refused uploads left anything behind.
    EXPECT_FALSE(api->file("1001/img/faux.png").has_value());
    Json list = api->get(tab, "/api/pictures").json();
    EXPECT_NE(std::find(list["items"].begin(), list["items"].end(), "nouveau.png"), list["items"].end());
    EXPECT_EQ(api->send(tab, {"PUT", "/api/skins/1/pictures/btnNeuf.png", png, "image/png"}).status, 201);
    EXPECT_EQ(api->file("1001/skins/1/img/btnNeuf.png"), png);
    // Pictures are stored and removed without a revision, unlike rooms or equipment.
    EXPECT_EQ(api->remove(tab, "/api/pictures/nouveau.png", std::nullopt).status, 204);
    EXPECT_FALSE(api->file("1001/img/nouveau.png").has_value());
}

// An archive's entry whose header says something other than a plain file.
std::string withType(std::string archive, char type) {
    // The type flag is byte 156 of the 512-byte tar header. Changing it makes the checksum wrong,
    // so that is worked out again below; otherwise the archive would be refused for a damaged
    // header and not for its link. Only the first entry is changed, and the archive must hold at
    // least one whole header.
    archive[156] = type;
    // The sum is defined with its own eight bytes taken as spaces, so they are blanked before
    // adding up.
    std::memset(archive.data() + 148, ' ', 8);
    std::size_t sum = 0;
    // The cast matters where char is signed: a byte above 127 would otherwise be subtracted.
    for (std::size_t i = 0; i < 512; ++i) sum += std::uint8_t(archive[i]);
    char text[8];
    // Six octal digits are enough: 512 bytes of 255 add up to 130560, which is 377000 in octal.
    std::snprintf(text, sizeof text, "%06zo", sum);
    // Copies the six digits and the closing zero byte; the eighth byte keeps the space written
    // above, as the format has it.
    std::memcpy(archive.data() + 148, text, 7);
    return archive;
}

TEST_P(ApiChanges, TheHomeGoesOutAsAnArchiveAndComesBackAsOneUnit) {
    Tab tab = api->signedIn();
    ApiHarness::Reply exported = api->get(tab, "/api/archive");
    ASSERT_EQ(exported.status, 200);
    EXPECT_EQ(exported.header("Content-Type"), "application/x-tar");
    std::vector<HomeArchive::File> files;
    // read gives back an error if there is one, so no value means the archive was read whole.
    ASSERT_FALSE(HomeArchive::read(exported.body, files).has_value());
    std::map<std::string, std::string> byPath(files.begin(), files.end());
    EXPECT_TRUE(byPath.count("salles.xml"));
    EXPECT_TRUE(byPath.count("salles/1/activites.xml"));
    EXPECT_TRUE(byPath.count("img/130.png"));
    EXPECT_FALSE(byPath.count("identite.xml")) << "the identity record never leaves";
    EXPECT_EQ(byPath["materiel.xml"], *api->file("1001/materiel.xml"));

    // Changes after the export, then the export goes back in.
    ASSERT_EQ(api->put(tab, "/api/rooms/1", Json{{"LElement", "Séjour"}}, api->get(tab, "/api/rooms").etag()).status, 200);
    ASSERT_EQ(api->post(tab, "/api/categories", Json{{"LElement", "Console"}}).status, 201);
    // Read after both changes, so this revision is the current one, while that of the export is
    // out of date.
    std::string home = api->get(tab, "/api/home").etag();
    EXPECT_EQ(api->send(tab, {"PUT", "/api/archive", exported.body, "application/x-tar", exported.etag()}).status, 409)
        << "the home changed since the revision given";
    ApiHarness::Reply imported = api->send(tab, {"PUT", "/api/archive", exported.body, "application/x-tar", home});
    ASSERT_EQ(imported.status, 200) << imported.body;
    // The comparison is byte for byte: an import stores the files as they came, not a rewritten
    // form of them.
    for (const auto& [path, bytes] : files) EXPECT_EQ(api->file("1001/" + path), bytes) << path;
    EXPECT_EQ(api->get(tab, "/api/rooms/1").json()["LElement"], "Salon");
    // A tab without a session has to sign in afresh, which works only if the import, whose archive
    // holds no identity record, left the stored one in place.
    Tab fresh;
    EXPECT_EQ(api->signIn(fresh).status, 200) << "the identity record stays";
}

TEST_P(ApiChanges, AnArchiveWithAnUnsafeOrBrokenEntryIsRefusedWhole) {
    Tab tab = api->signedIn();
    std::string good = "<?xml version=\"1.0\"?>\n<Salles/>\n";
    std::string profile = "<?xml version=\"1.0\"?>\n<Profil><KMembre>1001</KMembre><Pseudo>demo</Pseudo></Profil>\n";
    std::string png = demoPicture();
    struct Case {
        const char* what;
        std::string archive;
        const char* field;
    };
    // Puts a valid profile in front, so that the refusal comes from the entry under test and not
    // from a missing profile. The cases about the profile itself, and the link, call
    // HomeArchive::write directly.
    auto tar = [&](std::vector<HomeArchive::File> files) {
        files.insert(files.begin(), {"profil.xml", profile});
        return HomeArchive::write(files);
    };
    // The field is the entry the refusal must name, empty where no entry could be read. For the
    // archive cut short, the profile takes 1024 bytes, a header block and a padded data block, and
    // the picture's header 512 more; cutting at 2048 leaves only the first 512 bytes of the
    // picture.
    const Case cases[] = {
        {"a parent segment", tar({{"salles.xml", good}, {"../1002/salles.xml", good}}), "../1002/salles.xml"},
        {"a parent segment inside", tar({{"salles/../../x.xml", good}}), "salles/../../x.xml"},
        {"an absolute path", tar({{"/etc/salles.xml", good}}), "/etc/salles.xml"},
        {"a backslash", tar({{"salles\\x.xml", good}}), "salles\\x.xml"},
        {"an XML document that is not well-formed", tar({{"salles.xml", "<Salles><Salle>"}}), "salles.xml"},
        {"a picture that is no PNG", tar({{"img/a.png", "GIF89a......................................................"}}), "img/a.png"},
        {"a file of another kind", tar({{"run.sh", "#!/bin/sh\n"}}), "run.sh"},
        {"the identity record", tar({{"identite.xml", "<?xml version=\"1.0\"?>\n<Identite/>\n"}}), "identite.xml"},
        {"another member's profile", HomeArchive::write({{"profil.xml", "<?xml version=\"1.0\"?>\n<Profil><KMembre>1002</KMembre></Profil>\n"}}), "profil.xml"},
        {"no profile", HomeArchive::write({{"salles.xml", good}}), "profil.xml"},
        {"a link", withType(HomeArchive::write({{"salles.xml", good}}), '2'), "salles.xml"},
        {"cut short", tar({{"img/b.png", png}}).substr(0, 2048), "img/b.png"},
        {"not a tar at all", std::string(1024, 'x'), ""},
    };
    std::optional<std::string> rooms = api->file("1001/salles.xml");
    for (const Case& c : cases) {
        // The star matches whatever revision the home has, so no case is refused with a 409 before
        // its archive is looked at.
        ApiHarness::Reply reply = api->send(tab, {"PUT", "/api/archive", c.archive, "application/x-tar", "*"});
        EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
        EXPECT_EQ(reply.errorKey(), "MsgApiArchive") << c.what;
        EXPECT_EQ(reply.errorField(), c.field) << c.what;
    }
    // The first case has a good salles.xml ahead of its bad entry; the unchanged file shows that
    // the good part was not stored either.
    EXPECT_EQ(api->file("1001/salles.xml"), rooms);
    // The entry that climbed out of the home was aimed at this other member's file.
    EXPECT_FALSE(api->file("1002/salles.xml")->find("<Salles/>") != std::string::npos);
}

// Gives the TEST_P tests of this suite their parameter values; without it none of them would run.
PUPITRE_FOR_EACH_STORE(ApiChanges);

} // namespace
} // namespace pupitre::test
