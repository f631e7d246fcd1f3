/*
 * Runs the built panel as a separate process, offscreen, and drives it by a script file. Every run
 * gets a temporary directory of its own for the script, the storage and the files the script
 * writes; the tests then judge the exit code, the error output and those files.
 */
#include "support/PeerProcess.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace pupitre::test;

namespace {

struct PanelRun {
    int code;
    std::string errors;
};

// Writes the script into the caller's directory, which must outlive the run because the panel's
// storage lies there too.
PanelRun runScript(const QTemporaryDir& dir, const QString& script) {
    QFile file(dir.filePath("script.txt"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(script.toUtf8());
    file.close();
    // No service listens there: the panel must still start on empty storage.
    PeerProcess panel(PeerProcess::built("pupitre"), {"--offscreen", "--data-dir", dir.filePath("storage"), "--service",
                                                      "http://127.0.0.1:9/app/", "--script", file.fileName()});
    int code = panel.run(std::chrono::seconds(60));
    return {code, panel.standardError().toStdString()};
}

} // namespace

TEST(PanelAutomation, EmptyStorageStartsAtTheLanguageChoice) {
    QTemporaryDir dir;
    QString script = QString("until mcRacine/clipLangue visible 5000\ndump %1\nsnapshot %2\nquit\n")
                         .arg(dir.filePath("tree.json"), dir.filePath("shot.png"));
    // The process has ended by now, so the dump and the picture can be read without waiting.
    PanelRun run = runScript(dir, script);
    ASSERT_EQ(run.code, 0) << run.errors;
    QFile tree(dir.filePath("tree.json"));
    ASSERT_TRUE(tree.open(QIODevice::ReadOnly));
    auto json = nlohmann::json::parse(tree.readAll().toStdString());
    EXPECT_EQ(json["state"], "ChoixLangue");
    QImage shot(dir.filePath("shot.png"));
    EXPECT_EQ(shot.size(), QSize(1280, 750));
}

TEST(PanelAutomation, AFailedLineEndsThePanelWithAMessageNamingIt) {
    struct Case {
        QString script;
        std::string named;
    } cases[] = {
        {"wait 10\ntap mcRacine/nowhere\n", "script line 2 (tap mcRacine/nowhere)"},
        {"until mcRacine/clipAccueil visible 300\n", "script line 1 (until mcRacine/clipAccueil visible 300)"},
        {"fly mcRacine\n", "unknown command fly"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        PanelRun run = runScript(dir, c.script);
        EXPECT_NE(run.code, 0) << c.named;
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
    }
}
