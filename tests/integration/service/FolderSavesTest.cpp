// Saves of the data folder: a failing write or sync leaves the previous file as it was, and the
// temporary files of a save that never ended (a killed process) are never read, listed,
// imported, and are removed when the service starts.
#include "service/ServiceFixture.h"
#include "support/PostgresCluster.h"

#include "DataFolder.h"
#include "PgStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace pupitre::test {
namespace {

using service::DataFolder;

// A data folder whose writes fail as told: after `writeBudget` bytes (with `writeErrno`, or
// by writing nothing at all when it is 0), or at the sync.
class FailingFolder : public DataFolder {
public:
    using DataFolder::DataFolder;
    // Bytes still let through in total, over however many calls; a negative value sets no limit,
    // and zero makes the next write fail.
    long writeBudget = -1; // no failure
    int writeErrno = ENOSPC;
    // Zero lets syncs through; another value is the errno they fail with.
    int syncErrno = 0;

protected:
    // The budget spans calls: with 100 left, a call for 4096 bytes passes at most 100 on, and once
    // those are used up the next call fails with writeErrno. The caller therefore meets a short
    // write before the failure and has to go on from where it stopped.
    long writeSome(int descriptor, const char* bytes, std::size_t size) override {
        if (writeBudget < 0) return DataFolder::writeSome(descriptor, bytes, size);
        if (writeBudget == 0) {
            // A return of 0 sets no errno, so the caller has to take the lack of progress itself
            // as the failure, or it would try for ever.
            if (writeErrno == 0) return 0;
            errno = writeErrno;
            return -1;
        }
        // Short writes, as a filling disk gives them.
        long done = DataFolder::writeSome(descriptor, bytes, std::min<std::size_t>(size, std::size_t(writeBudget)));
        // A failed write gives -1, and subtracting that would enlarge the budget.
        if (done > 0) writeBudget -= done;
        return done;
    }
    int syncFile(int descriptor) override {
        if (syncErrno == 0) return DataFolder::syncFile(descriptor);
        errno = syncErrno;
        return -1;
    }
};

// Looks at the disk itself, hidden files included, and not through DataFolder::list, which leaves
// temporary files out. Sorted because QDirIterator promises no order and the results are compared
// as whole lists.
QStringList filesIn(const QString& folder) {
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Goes around DataFolder so that a test can plant the names of unfinished saves. The parent
// folders are made first because opening a QFile does not create them.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(ServiceFolderSaves, AFailingWriteOrSyncLeavesThePreviousFileAndNoTemporaryFile) {
    struct Case {
        const char* what;
        long writeBudget;
        int writeErrno;
        int syncErrno;
    };
    const Case cases[] = {
        {"the disk is full at once", 0, ENOSPC, 0},
        {"the disk fills after a part", 16384, ENOSPC, 0},
        {"an input/output error mid-file", 100, EIO, 0},
        {"a write that writes nothing", 10, 0, 0},
        {"the sync fails", -1, 0, EIO},
    };
    // The new text is longer than the largest budget, 16384, so each case with a budget runs out
    // before the end. Different letters and lengths make a mix of the two contents show up in the
    // comparison.
    const std::string previous(73710, 'p'), next(120000, 'n');
    for (const Case& c : cases) {
        QTemporaryDir root;
        FailingFolder folder(root.path());
        std::string error;
        ASSERT_TRUE(folder.write("1001/actions.xml", previous, error)) << error;
        QStringList before = filesIn(root.path());

        // Armed only now, so that the first save goes through and there is a previous file to
        // keep.
        folder.writeBudget = c.writeBudget;
        folder.writeErrno = c.writeErrno;
        folder.syncErrno = c.syncErrno;
        EXPECT_FALSE(folder.write("1001/actions.xml", next, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(folder.read("1001/actions.xml"), previous) << c.what;
        EXPECT_EQ(filesIn(root.path()), before) << c.what << ": the temporary file is gone";

        // Space is back: the next save goes through.
        folder.writeBudget = -1;
        // writeErrno can keep its value, since it is read only when the budget is zero.
        folder.syncErrno = 0;
        EXPECT_TRUE(folder.write("1001/actions.xml", next, error)) << c.what << ": " << error;
        EXPECT_EQ(folder.read("1001/actions.xml"), next) << c.what;
        EXPECT_EQ(filesIn(root.path()), before) << c.what;
    }
}

TEST(ServiceFolderSaves, ASaveKeepsTheFileModeAndCreatesMissingFolders) {
    QTemporaryDir root;
    DataFolder folder(root.path());
    std::string error;
    ASSERT_TRUE(folder.write("1001/img/new/picture.png", "\x89PNG", error)) << error;
    EXPECT_EQ(folder.read("1001/img/new/picture.png"), "\x89PNG");
    QFile file(folder.absolute("1001/img/new/picture.png"));
    // Narrowed by hand, so that the second save has a mode to carry over.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(folder.write("1001/img/new/picture.png", "\x89PNG2", error)) << error;
    // Owner, group and others; the "user" bits repeat the owner for the running user.
    EXPECT_EQ(file.permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(ServiceFolderSaves, LeftoversOfUnfinishedSavesAreNeverReadNorListedAndGoAtCleanUp) {
    QTemporaryDir root;
    DataFolder folder(root.path());
    std::string error;
    ASSERT_TRUE(folder.write("1001/actions.xml", "<Actions/>", error));
    ASSERT_TRUE(folder.write("1001/img/photo.png", "png", error));
    // Two forms count as leftovers: ~save- with six characters, which needs no file beside it
    // (there is no msg.xml here), and a dot with six characters next to the file it extends, as in
    // actions.xml.kGRWtf.
    const QStringList leftovers = {"1001/actions.xml~save-a1B2c3", "1001/img/photo.png~save-Zz9yY8",
                                   "1001/actions.xml.kGRWtf", "msg.xml~save-000000"};
    // Names that only look alike stay: no file beside them, or a word as the last part.
    const QStringList kept = {"1001/img/photo.png.backup", "1001/img/other.png.AB12cd", "1001/notes.txt"};
    for (const QString& name : leftovers + kept) ASSERT_TRUE(writeFile(folder.absolute(name.toStdString()), "x"));

    EXPECT_EQ(folder.read("1001/actions.xml.kGRWtf"), std::nullopt);
    EXPECT_FALSE(folder.exists("1001/actions.xml.kGRWtf"));
    // Paths come back sorted and relative to 1001/, with the look-alikes among them.
    EXPECT_EQ(folder.list("1001/", ""), (std::vector<std::string>{"actions.xml", "img/other.png.AB12cd",
                                                                   "img/photo.png", "img/photo.png.backup",
                                                                   "notes.txt"}));
    EXPECT_EQ(folder.removeLeftovers(), std::size_t(leftovers.size()));
    EXPECT_EQ(filesIn(root.path()), (QStringList{"1001/actions.xml", "1001/img/other.png.AB12cd", "1001/img/photo.png",
                                                 "1001/img/photo.png.backup", "1001/notes.txt"}));
}

TEST(ServiceFolderSaves, TheServiceRemovesLeftoversWhenItStarts) {
    ServiceProcess service(Backend::Folder);
    ASSERT_TRUE(service.writeDataFile("1001/salles.xml~save-Qw3rTy", "<Salles>half"));
    ASSERT_TRUE(service.start()) << service.failure().toStdString();
    EXPECT_FALSE(QFile::exists(service.dataFile("1001/salles.xml~save-Qw3rTy")));
    // The count covers the whole data folder, so the data the service starts with must hold no
    // other leftover.
    EXPECT_TRUE(service.logText().contains("removed 1 temporary files of unfinished saves"));
    ServiceClient client(service.baseUrl());
    EXPECT_EQ(ServiceClient::messageOf(client.get(ServiceClient::call("Salle.php", "fgetAll"))), "");
}

TEST(ServiceFolderSaves, AnImportLeavesLeftoversOut) {
    if (PostgresCluster::programs().isEmpty())
        GTEST_SKIP() << "PostgreSQL is not installed (./run installs it): the import is not tested";
    ServiceProcess database(Backend::Postgres);
    ASSERT_TRUE(database.writeDataFile("1001/actions.xml~save-Ab12Cd", "<Actions>half"));
    // The salles.xml beside it is what marks this dotted form as a leftover.
    ASSERT_TRUE(database.writeDataFile("1001/salles.xml.Xy12Ab", "<Salles>half"));
    ASSERT_TRUE(database.start()) << database.failure().toStdString(); // imports the copy
    service::PgStorage store({database.databaseUrl().toStdString(), 1});
    std::vector<std::string> paths;
    store.forEachFile([&](const std::string& path, const std::string&) { paths.push_back(path); });
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "1001/salles.xml"), 1);
    for (const std::string& path : paths) EXPECT_EQ(path.find("xml~"), std::string::npos) << path;
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "1001/salles.xml.Xy12Ab"), 0);
    // The import skips the two planted files but leaves them on disk, hence the difference: 12
    // files in the folder would give 10 stored paths.
    EXPECT_EQ(paths.size(), std::size_t(filesIn(database.dataDir()).size() - 2));
}

} // namespace
} // namespace pupitre::test
