/*
 * Checks that a password stored through QtPlatform's secure store comes back unchanged, can be
 * replaced and removed, and appears in no readable file under the home folder. The store answers
 * through callbacks, so the helpers turn each call into a blocking one by waiting for its answer.
 * The scan of the disk has to run while the password is still stored, before it is replaced.
 */
#include "support/WaitUntil.h"
#include "platform/qt/QtPlatform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <optional>

namespace pupitre::test {
namespace {

// Runs only inside tests/scripts/keychain.sh, which gives it a private session bus, an unlocked
// keyring and a throw-away HOME.
class SecureStoreKeychain : public ::testing::Test {
protected:
    // An empty variable counts as unset. A skip here also keeps the test body from running, so
    // platform is never used while null.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("PUPITRE_KEYCHAIN_TEST"))
            GTEST_SKIP() << "needs the keyring session of tests/scripts/keychain.sh";
        home = QDir::homePath();
        // Lies under home, so the scan of home covers it as well.
        storageDir = home + "/pupitre-data";
        platform = std::make_unique<QtPlatform>(storageDir, QStringLiteral("pupitre-keychain-test"));
    }

    // The optional tells "no answer yet" from an answer of false. A wait that runs out fails the
    // test and returns false.
    bool put(const std::string& name, const std::string& secret) {
        std::optional<bool> ok;
        platform->secureStore().put(name, secret, [&](bool r) { ok = r; });
        EXPECT_TRUE(waitUntil([&] { return ok.has_value(); }, std::chrono::seconds(30)));
        return ok.value_or(false);
    }

    // Needs a flag of its own, because nullopt is a valid answer here: it means the entry does not
    // exist.
    std::optional<std::string> get(const std::string& name) {
        bool done = false;
        std::optional<std::string> value;
        platform->secureStore().get(name, [&](std::optional<std::string> v) {
            value = std::move(v);
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }, std::chrono::seconds(30)));
        return value;
    }

    bool remove(const std::string& name) {
        std::optional<bool> ok;
        platform->secureStore().remove(name, [&](bool r) { ok = r; });
        EXPECT_TRUE(waitUntil([&] { return ok.has_value(); }, std::chrono::seconds(30)));
        return ok.value_or(false);
    }

    // Every regular file under dir that holds the bytes.
    static QStringList filesHolding(const QString& dir, const QByteArray& bytes) {
        // Compares raw bytes, so binary files are searched too. Links are not followed and a file
        // that cannot be opened is passed over.
        QStringList found;
        QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes)) found << f.fileName();
        }
        return found;
    }

    QString home;
    QString storageDir;
    std::unique_ptr<QtPlatform> platform;
};

TEST_F(SecureStoreKeychain, PasswordRoundTripsAndReachesNoFileInTheClear) {
    // Random, so no unrelated file can hold it by chance. The accented ending checks that bytes
    // beyond ASCII survive the round trip.
    const std::string password =
        "mdp-" + QString::number(QRandomGenerator::global()->generate64(), 36).toStdString() + "-\xc3\xa9t\xc3\xa9";
    // Gives the storage folder an ordinary file, so its scan has something to read.
    ASSERT_TRUE(platform->storage().write("profil.xml", "<Profil><KMembre>7</KMembre></Profil>"));

    ASSERT_TRUE(put("MDP", password));
    EXPECT_EQ(get("MDP"), password);

    // The keyring keeps it on disk, encrypted: its files exist and none holds the plain bytes.
    EXPECT_FALSE(QDir(home + "/.local/share/keyrings").isEmpty()) << "the keyring wrote nothing";
    EXPECT_EQ(filesHolding(storageDir, QByteArray::fromStdString(password)), QStringList());
    EXPECT_EQ(filesHolding(home, QByteArray::fromStdString(password)), QStringList());

    ASSERT_TRUE(put("MDP", "second"));
    EXPECT_EQ(get("MDP"), "second");
    EXPECT_TRUE(remove("MDP"));
    EXPECT_EQ(get("MDP"), std::nullopt);
    EXPECT_TRUE(remove("MDP")) << "removing an absent entry";
}

} // namespace
} // namespace pupitre::test
