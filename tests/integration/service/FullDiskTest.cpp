// The data folder on a disk that fills up: a change that cannot be written whole is answered
// with the server error and leaves the document as it was; the service goes on serving and
// takes changes again once there is room. The disk is a small tmpfs the test mounts (as root).
#include "service/ServiceClient.h"
#include "support/PeerProcess.h"
#include "support/ServiceProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace pupitre::test {
namespace {

// A tmpfs of `size` on a temporary folder, unmounted when it goes (even with files open). When
// it can, the test process first takes a mount namespace of its own (the service it starts
// inherits it), so that the disk is never seen outside and goes with the process whatever
// happens.
class SmallDisk {
public:
    explicit SmallDisk(const char* size) {
        if (::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        std::string options = std::string("size=") + size + ",mode=0700";
        if (::mount("tmpfs", folder_.path().toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.c_str()) == 0)
            mounted_ = true;
        else
            failure_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& failure() const { return failure_; }
    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    std::string failure_;
};

bool copyTree(const QString& from, const QString& to) {
    for (QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QString file = it.next();
        QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target)) return false;
    }
    return true;
}

// Writes a file until the disk refuses more; gives how much went in.
qint64 fillUp(const QString& path) {
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return 0;
    QByteArray block(4096, 'f');
    qint64 total = 0;
    while (filler.write(block) == block.size()) total += block.size();
    return total;
}

QStringList temporaryFiles(const QString& folder) {
    QStringList found;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QString file = it.next();
        if (file.contains("~save-")) found << file;
    }
    return found;
}

TEST(ServiceFullDisk, AChangeThatDoesNotFitIsRefusedAndTheDocumentStaysWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting the small disk (tmpfs) needs root: the full disk is not tested";
    SmallDisk disk("4m");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.failure() << "): the full disk is not tested";
    ASSERT_TRUE(QFile::exists(ServiceProcess::program())) << "pupitre-service is not built";
    QString data = QDir(disk.path()).filePath("data");
    ASSERT_TRUE(copyTree(PeerProcess::built("demo"), data));
    QTemporaryDir scratch;
    PeerProcess process(ServiceProcess::program(), {"--data", data, "--host", "127.0.0.1", "--port", "0", "--log",
                                                    QDir(scratch.path()).filePath("service.log")});
    ASSERT_TRUE(process.start()) << process.standardError().toStdString();
    QRegularExpressionMatch listening =
        QRegularExpression("^listening on (http://127\\.0\\.0\\.1:[0-9]+/app/)$").match(process.firstLine());
    ASSERT_TRUE(listening.hasMatch()) << process.firstLine().toStdString();
    ServiceClient client(listening.captured(1));
    auto setCode = [&](const QString& code) {
        return ServiceClient::messageOf(client.get(ServiceClient::call(
            "Action.php", "setGCCommande", {{"GCCommande", code}, {"KMateriel", "1"}, {"KAction", "104"}})));
    };
    auto readActions = [&] {
        QFile file(QDir(data).filePath("1001/actions.xml"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_EQ(setCode("1,38000,1,1,10,10"), "");
    QByteArray before = readActions();
    ASSERT_GT(before.size(), 16384);

    QString filler = QDir(disk.path()).filePath("filler");
    qint64 filled = fillUp(filler);
    ASSERT_GT(filled, 0);
    // No room at all, then room for a part of the document only.
    for (qint64 room : {0, 16384, 40960}) {
        ASSERT_TRUE(QFile::resize(filler, filled - room));
        QString code = "1,38000,1,1,20," + QString::number(room);
        ServiceClient::Reply refused = client.get(ServiceClient::call(
            "Action.php", "setGCCommande", {{"GCCommande", code}, {"KMateriel", "1"}, {"KAction", "104"}}));
        EXPECT_EQ(refused.status, 200) << room;
        EXPECT_EQ(ServiceClient::messageOf(refused), "MsgErrServeur") << room << " bytes free";
        QByteArray after = readActions();
        EXPECT_TRUE(after == before) << room << " bytes free: the document is left byte for byte (" << after.size()
                                     << " bytes, " << before.size() << " before)";
        EXPECT_TRUE(temporaryFiles(data).isEmpty()) << temporaryFiles(data).join(", ").toStdString();
        ASSERT_TRUE(QFile::resize(filler, filled));
    }
    // Reads go on.
    ServiceClient::Reply page = client.get(ServiceClient::call("Interface.php", "fgetSome", {{"KMateriel", "1"}}));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("1,38000,1,1,10,10"));

    ASSERT_TRUE(QFile::remove(filler));
    EXPECT_EQ(setCode("1,38000,1,1,40,40"), "") << "room again: changes are taken";
    EXPECT_TRUE(readActions().contains("1,38000,1,1,40,40"));
    EXPECT_EQ(process.stop(), 0);
}

} // namespace
} // namespace pupitre::test
