/*
 * Exercises QtStorage on a real temporary folder, then StagedCopy and QtPictures working through
 * that same storage. The fixture gives each test its own private root beside an outside folder.
 * Tests act through the storage and then look at the disk with plain Qt calls, so a wrong answer
 * and a wrong side effect both show. Picture results come back through callbacks, which means
 * those tests must wait before they look at a result.
 */
#include "support/WaitUntil.h"
#include "platform/qt/QtPicture.h"
#include "platform/qt/QtPictures.h"
#include "platform/qt/QtStorage.h"
#include "service/StagedCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/xattr.h>

namespace pupitre::test {
namespace {

// A private directory beside a folder outside it, with links from the inside pointing out.
class QtStorageTest : public ::testing::Test {
protected:
    // Tests that save an image straight into root, without creating it, count on the folder
    // existing once the storage is constructed. The one known file in outside is the reference
    // that the refusal test compares against.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = temp.filePath("private");
        outside = temp.filePath("outside");
        ASSERT_TRUE(QDir().mkpath(outside));
        writeFile(outside + "/secret.txt", "outside");
        storage = std::make_unique<QtStorage>(root);
    }

    // Returns void because ASSERT_TRUE can only be used in such a function, and a failure leaves
    // this helper but not the calling test. The QFile destructor closes and flushes, so the bytes
    // are on disk on return.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // An unreadable file and an empty one both give an empty array, so compare the result only
    // with non-empty text.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Hidden and system entries are included so that a leftover temporary file with a dot name
    // cannot go unnoticed.
    QStringList entries(const QString& dir) const {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Declared before storage and so destroyed after it: the folder is still there while the
    // storage shuts down.
    QTemporaryDir temp;
    QString root;
    QString outside;
    std::unique_ptr<QtStorage> storage;
};

TEST_F(QtStorageTest, WriteReadAndAppendInFoldersItCreates) {
    // The root was passed without a final slash, and location() adds it.
    EXPECT_EQ(storage->location(), (root + "/").toStdString());
    EXPECT_FALSE(storage->exists("Salon/Telco.xml"));

    EXPECT_TRUE(storage->write("Salon/Telco.xml", "<Telco/>"));
    EXPECT_TRUE(storage->exists("Salon/Telco.xml"));
    EXPECT_TRUE(storage->exists("Salon"));
    // Another spelling of the same path: the "." step and the doubled slash are dropped before the
    // lookup.
    EXPECT_EQ(storage->read("./Salon//Telco.xml"), "<Telco/>");
    EXPECT_TRUE(storage->write("Salon/Telco.xml", "<Telco v=\"2\"/>"));
    EXPECT_EQ(storage->read("Salon/Telco.xml"), "<Telco v=\"2\"/>");
    EXPECT_EQ(entries(root + "/Salon"), QStringList{"Telco.xml"}) << "a temporary file was left behind";

    EXPECT_TRUE(storage->append("logs/traces.log", "one\n\r"));
    EXPECT_TRUE(storage->append("logs/traces.log", "two\n\r"));
    EXPECT_EQ(storage->read("logs/traces.log"), "one\n\rtwo\n\r");
    EXPECT_FALSE(storage->read("missing.xml"));
    EXPECT_FALSE(storage->read("Salon")) << "a folder read as a file";
}

TEST_F(QtStorageTest, PathsThatLeaveTheDirectoryAreRefused) {
    // Four ways out through links: to a folder, to a file, to a file that does not exist yet, and
    // through a second link (real/hop leads to out, which leads outside). Writing through
    // "dangling" would create not-yet.txt in the outside folder.
    ASSERT_TRUE(QDir().mkpath(root + "/real"));
    ASSERT_TRUE(QFile::link(outside, root + "/out"));
    ASSERT_TRUE(QFile::link(outside + "/secret.txt", root + "/outfile"));
    ASSERT_TRUE(QFile::link(outside + "/not-yet.txt", root + "/dangling"));
    ASSERT_TRUE(QFile::link(root + "/out", root + "/real/hop"));

    // In "a/../../x" the first ".." cancels "a" and the second leaves the root. "..\\x" is refused
    // even where a backslash is an ordinary file name character. "out/sub/new.txt" has no "sub"
    // yet, so the link must be noticed although the full path does not exist.
    const std::vector<std::string> paths = {"../outside/secret.txt", "../x", (outside + "/secret.txt").toStdString(),
                                            "/etc/hostname", "a/../../x", "", "..\\x", "out/secret.txt",
                                            "out/sub/new.txt", "outfile", "dangling", "real/hop/secret.txt"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(storage->exists(path));
        EXPECT_FALSE(storage->read(path));
        EXPECT_FALSE(storage->write(path, "written"));
        EXPECT_FALSE(storage->append(path, "appended"));
        EXPECT_FALSE(storage->rename(path, "inside.txt"));
        EXPECT_FALSE(storage->removeFolder(path));
    }
    // The source has to exist here, otherwise the renames below would fail for want of a file and
    // say nothing about the destination.
    ASSERT_TRUE(storage->write("inside.txt", "inside"));
    for (const std::string& path : paths) EXPECT_FALSE(storage->rename("inside.txt", path)) << path;
    // Removing the link's target recursively would empty the outside folder, which the next two
    // checks would reveal.
    EXPECT_FALSE(storage->removeFolder("out"));
    EXPECT_EQ(entries(outside), QStringList{"secret.txt"});
    EXPECT_EQ(readFile(outside + "/secret.txt"), "outside");
}

// The configuration download's swap on a real folder: the staged files replace the local ones,
// the staging folder goes, and a swap a crash cut short is finished at the next start.
TEST_F(QtStorageTest, StagedCopyReplacesTheLocalFilesAndLeavesNoStaging) {
    ASSERT_TRUE(storage->write("salle.xml", "old salle"));
    ASSERT_TRUE(storage->write("monTerminal.xml", "terminal"));
    StagedCopy staging(*storage);
    ASSERT_TRUE(staging.begin());
    ASSERT_TRUE(staging.keep("salle.xml", "new salle"));
    ASSERT_TRUE(staging.keep("img/skins/fond.png", "fond"));
    EXPECT_EQ(storage->read("salle.xml"), "old salle") << "nothing in place before the commit";
    ASSERT_TRUE(staging.commit());
    EXPECT_EQ(storage->read("salle.xml"), "new salle");
    EXPECT_EQ(storage->read("img/skins/fond.png"), "fond");
    EXPECT_EQ(storage->read("monTerminal.xml"), "terminal");
    EXPECT_FALSE(QFileInfo::exists(root + "/" + StagedCopy::Folder));

    // Committed, then cut short after the first move.
    ASSERT_TRUE(staging.begin());
    ASSERT_TRUE(staging.keep("salle.xml", "third salle"));
    ASSERT_TRUE(staging.keep("monTerminal.xml", "third terminal"));
    // Builds by hand the state a crash leaves: "valide" lists the files to move, one relative path
    // per line, while the files themselves wait under "fichiers".
    ASSERT_TRUE(storage->write(std::string(StagedCopy::Folder) + "/valide", "salle.xml\nmonTerminal.xml\n"));
    // The first listed file is already in place, so recovery must accept an entry whose staged
    // copy is gone and still move the second.
    ASSERT_TRUE(storage->rename(std::string(StagedCopy::Folder) + "/fichiers/salle.xml", "salle.xml"));
    // A second storage on the same root plays the next start: it can only know what is on disk.
    QtStorage restarted(root);
    ASSERT_TRUE(StagedCopy::recover(restarted));
    EXPECT_EQ(restarted.read("salle.xml"), "third salle");
    EXPECT_EQ(restarted.read("monTerminal.xml"), "third terminal");
    EXPECT_FALSE(QFileInfo::exists(root + "/" + StagedCopy::Folder));
}

TEST_F(QtStorageTest, LinksThatStayInsideAreFollowed) {
    ASSERT_TRUE(storage->write("real/a.xml", "a"));
    ASSERT_TRUE(QFile::link(root + "/real", root + "/alias"));

    EXPECT_EQ(storage->read("alias/a.xml"), "a");
    EXPECT_TRUE(storage->write("alias/b.xml", "b"));
    EXPECT_EQ(storage->read("real/b.xml"), "b");
}

// A write that fails part-way (here the process may not grow a file past a few kilobytes)
// must leave the previous file whole and no temporary file behind.
TEST_F(QtStorageTest, FailedWriteLeavesThePreviousFileWhole) {
    ASSERT_TRUE(storage->write("profil.xml", "<Profil>old</Profil>"));
    const std::string large(256 * 1024, 'x');

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the oversized write return an error
    // instead, so this must come before the limit is lowered.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit changes, which a process may raise again without privileges. The 256 KiB
    // text passes 16 KiB part-way through.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the handler are restored, so that a
    // failed expectation cannot leave the rest of the run under the small limit.
    const bool written = storage->write("profil.xml", large);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(storage->read("profil.xml"), "<Profil>old</Profil>");
    EXPECT_EQ(entries(root), QStringList{"profil.xml"});
}

TEST_F(QtStorageTest, WrittenFilesAreMarkedExcludedFromBackups) {
    const QByteArray probe = QFile::encodeName(root + "/probe");
    writeFile(root + "/probe", "p");
    // Tried with a plain file first, to tell a file system without user attributes from a storage
    // that did not set its mark.
    if (setxattr(probe.constData(), "user.pupitre.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";

    ASSERT_TRUE(storage->write("msg.xml", "<Msg/>"));
    char value[16] = {};
    const ssize_t size =
        getxattr(QFile::encodeName(root + "/msg.xml").constData(), "user.xdg.robots.backup", value, sizeof value);
    // getxattr adds no terminating zero, so the length comes from its result. A failure (-1)
    // becomes an empty string and fails the comparison.
    EXPECT_EQ(std::string(value, size > 0 ? std::size_t(size) : 0), "false");
}

TEST_F(QtStorageTest, PictureLoadsOnALaterTurnWithItsSize) {
    // Unequal sides, so that swapped width and height would be caught.
    QImage image(12, 7, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    ASSERT_TRUE(QDir().mkpath(root + "/skin"));
    ASSERT_TRUE(image.save(root + "/skin/fond.png", "PNG"));
    QtPictures pictures(*storage);

    std::vector<PictureResult> results;
    pictures.load("skin/fond.png", [&](const PictureResult& r) { results.push_back(r); });
    EXPECT_TRUE(results.empty()) << "loaded during the call";
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));

    ASSERT_TRUE(results[0].ok) << results[0].error;
    EXPECT_EQ(results[0].picture->width(), 12);
    EXPECT_EQ(results[0].picture->height(), 7);
    auto* picture = dynamic_cast<const QtPicture*>(results[0].picture.get());
    ASSERT_NE(picture, nullptr);
    // Coordinates start at 0, so (11, 6) is the last pixel of a 12 by 7 image.
    EXPECT_EQ(picture->image().pixelColor(11, 6), QColor(10, 200, 30));
}

TEST_F(QtStorageTest, PictureFailures) {
    ASSERT_TRUE(storage->write("notes.png", "not a picture"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(outside + "/outside.png", "PNG"));
    ASSERT_TRUE(image.save(root + "/photo.jpg", "JPG"));
    QtPictures pictures(*storage);

    // Each path fails for its own reason: no file, text under a PNG name, a real JPEG, and a valid
    // PNG that lies outside the root. Failures arrive through the callback too.
    for (const char* path : {"missing.png", "notes.png", "photo.jpg", "../outside/outside.png"}) {
        SCOPED_TRACE(path);
        std::vector<PictureResult> results;
        pictures.load(path, [&](const PictureResult& r) { results.push_back(r); });
        ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));
        EXPECT_FALSE(results[0].ok);
        EXPECT_FALSE(results[0].picture);
        EXPECT_FALSE(results[0].error.empty());
    }
}

TEST_F(QtStorageTest, PicturesShareDecodedPixelsUntilTheFileChanges) {
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(root + "/button.png", "PNG"));
    QtPictures pictures(*storage);
    auto load = [&] {
        std::vector<PictureResult> results;
        pictures.load("button.png", [&](const PictureResult& r) { results.push_back(r); });
        EXPECT_TRUE(waitUntil([&] { return !results.empty(); }));
        return results.empty() ? PictureResult{} : results[0];
    };
    // first keeps its picture alive while second loads. The comparison below is of pointers, not
    // of pixels.
    PictureResult first = load(), second = load();
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.picture, second.picture) << "one decode while the first is still shown";

    QImage wider(9, 3, QImage::Format_RGB32);
    wider.fill(Qt::blue);
    ASSERT_TRUE(wider.save(root + "/button.png", "PNG"));
    PictureResult changed = load();
    ASSERT_TRUE(changed.ok);
    // first is still held, so the new picture cannot have reused its address.
    EXPECT_NE(changed.picture, first.picture);
    EXPECT_EQ(changed.picture->width(), 9) << "a changed file is decoded afresh";

    // Lets go of every picture the test holds, so the next load cannot lean on one that is still
    // in use.
    first = {};
    second = {};
    changed = {};
    PictureResult again = load();
    ASSERT_TRUE(again.ok) << "nothing shown any more: decoded again, not kept";
    EXPECT_EQ(again.picture->width(), 9);
}

} // namespace
} // namespace pupitre::test
