#include "support/PeerProcess.h"
#include "support/ServiceProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

using namespace pupitre::test;

namespace {

const QByteArray Password = "e2e&pw=1 é";

QString outputFolder() {
    QString dir = PeerProcess::built("test-output/first-start");
    QDir().mkpath(dir);
    return dir;
}

// Runs the panel on a storage folder with a script; gives its exit code.
int runPanel(const QString& storage, const QString& service, const QString& script, QByteArray* errors = nullptr) {
    QString file = storage + "/../" + QFileInfo(storage).fileName() + "-script.txt";
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(script.toUtf8());
    out.close();
    PeerProcess panel(PeerProcess::built("pupitre"),
                      {"--offscreen", "--data-dir", storage, "--service", service, "--script", file});
    int code = panel.run(std::chrono::seconds(120));
    if (errors) *errors = panel.standardError();
    return code;
}

nlohmann::json readJson(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    return nlohmann::json::parse(in.readAll().toStdString(), nullptr, false);
}

} // namespace

// A new member goes from empty storage through sign-in, terminal, the disconnected mode (the
// whole configuration downloaded) and the room choice to the home state; a second start of the
// panel on the same storage then goes straight to the room choice in local mode.
TEST(FirstStart, SetUpFromEmptyStorageThenLocalStart) {
    ServiceProcess service;
    ASSERT_EQ(service.setPassword("1001", Password), 0);
    ASSERT_TRUE(service.start());
    QTemporaryDir scratch;
    QString storage = scratch.path() + "/storage";
    QDir().mkpath(storage);
    QString out = outputFolder();

    QString script = QString(R"(until mcRacine/clipLangue/mcLangueFR visible 10000
snapshot %1/01-langue.png
tap mcRacine/clipLangue/mcLangueFR
until mcRacine/clipConnexion visible 15000
snapshot %1/02-connexion.png
type mcRacine/clipConnexion/TxtKMembre 1001
type mcRacine/clipConnexion/TxtPseudo demo
type mcRacine/clipConnexion/TxtMDP %2
tap mcRacine/clipConnexion/mcConnexion
until mcRacine/clipChoixTerminal/Terminal_0 visible 15000
snapshot %1/03-terminal.png
tap mcRacine/clipChoixTerminal/Terminal_0
until mcRacine/clipMode/mcModeDeconnecte visible 60000
snapshot %1/04-mode.png
tap mcRacine/clipMode/mcModeDeconnecte
until mcRacine/clipChoixSalle/BtnMultiRoom visible 90000
snapshot %1/05-salle.png
tap mcRacine/clipChoixSalle/BtnMultiRoom
until mcRacine/clipAccueil 30000
wait 300
snapshot %1/06-accueil.png
dump %1/06-accueil.json
quit
)")
                         .arg(out, QString::fromUtf8(Password));
    QByteArray errors;
    ASSERT_EQ(runPanel(storage, service.baseUrl(), script, &errors), 0) << errors.toStdString();
    nlohmann::json home = readJson(out + "/06-accueil.json");
    // The home state, or the remote view of the activity that the demo starts by itself.
    std::string state = home.value("state", "");
    EXPECT_TRUE(state == "AffichageModules" || state == "PrepareTelco") << state;
    EXPECT_NE(home.dump().find("\"clipAccueil\""), std::string::npos);

    for (const char* file : {"msg.xml", "profil.xml", "skin.xml", "monTerminal.xml", "salle.xml", "irtrans.xml",
                             "globalc.xml", "hue.xml", "monMateriel.xml"})
        EXPECT_TRUE(QFile::exists(storage + "/" + file)) << file;
    int pictures = 0, files = 0;
    for (QDirIterator it(storage, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains(Password)) << "the password is in " << f.fileName().toStdString();
        EXPECT_FALSE(bytes.contains("e2e%26pw")) << f.fileName().toStdString();
        if (f.fileName().endsWith(".png")) ++pictures;
        ++files;
    }
    EXPECT_GT(pictures, 10) << "skin pictures were downloaded";
    QFile profile(storage + "/profil.xml");
    profile.open(QIODevice::ReadOnly);
    EXPECT_FALSE(profile.readAll().contains("<MDP>"));

    QString log = service.logText();
    // The skin pictures come with "getImages"; the whole configuration that follows does not
    // fetch them again.
    std::map<std::string, int> skinFetches;
    for (const QString& line : log.split('\n', Qt::SkipEmptyParts)) {
        std::string endpoint = nlohmann::json::parse(line.toStdString(), nullptr, false).value("endpoint", "");
        if (endpoint.find("/img/skins/") != std::string::npos) ++skinFetches[endpoint];
    }
    EXPECT_GT(skinFetches.size(), 10u);
    for (const auto& [picture, fetches] : skinFetches) EXPECT_EQ(fetches, 1) << picture;
    EXPECT_TRUE(log.contains("supprFichiersCfg"));
    EXPECT_TRUE(log.contains("getXMLSkin"));
    EXPECT_FALSE(log.contains(QString::fromUtf8(Password))) << "the service log never holds the password";
    qsizetype requestsBefore = log.count('\n');

    QString second = QString(R"(until mcRacine/clipChoixSalle/BtnMultiRoom visible 15000
snapshot %1/07-second-start.png
dump %1/07-second-start.json
quit
)")
                         .arg(out);
    ASSERT_EQ(runPanel(storage, service.baseUrl(), second, &errors), 0) << errors.toStdString();
    EXPECT_EQ(readJson(out + "/07-second-start.json").value("state", ""), "ChoixSalle");
    EXPECT_EQ(service.logText().count('\n'), requestsBefore) << "a local start asks the service nothing";
}

// The same set-up in English: the sign-in screen speaks the member's chosen language until the
// profile names its own.
TEST(FirstStart, EnglishSignInScreen) {
    ServiceProcess service;
    ASSERT_TRUE(service.start());
    QTemporaryDir scratch;
    QString storage = scratch.path() + "/storage";
    QDir().mkpath(storage);
    QString out = outputFolder();
    QString script = QString(R"(until mcRacine/clipLangue/mcLangueEN visible 10000
tap mcRacine/clipLangue/mcLangueEN
until mcRacine/clipConnexion visible 15000
snapshot %1/02-connexion-en.png
dump %1/02-connexion-en.json
quit
)")
                         .arg(out);
    QByteArray errors;
    ASSERT_EQ(runPanel(storage, service.baseUrl(), script, &errors), 0) << errors.toStdString();
    std::string tree = readJson(out + "/02-connexion-en.json").dump();
    // English puts the colon straight after the label.
    EXPECT_NE(tree.find("\"Member number:\""), std::string::npos);
    EXPECT_NE(tree.find("\"Sign in\""), std::string::npos);
}
