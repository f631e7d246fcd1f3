/*
 * Drives the running panel for automation and turns the outcome into the process exit code. A
 * script is read whole and handed to a ScriptRunner, whose hooks come back here for snapshots,
 * dumps and the end of the run. Without a script, a single timer takes one snapshot and quits.
 * Both ways depend on the Qt event loop running after the call returns.
 */
#include "app/PanelAutomation.h"

#include "automation/TreeDump.h"
#include "platform/qt/QtRenderer.h"
#include "shell/Application.h"
#include "shell/mcRacine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>


#include <cstdio>

namespace pupitre {

PanelAutomation::PanelAutomation(Application& app, const QtRenderer& renderer) : app_(app), renderer_(renderer) {}

bool PanelAutomation::snapshot(const QString& file) const { return renderer_.saveSnapshot(app_.stage, file); }

bool PanelAutomation::dump(const QString& file) const {
    // Formed whole before the file is touched, and the file replaced only once written: a
    // failed dump leaves no empty or cut file behind.
    std::string text = TreeDump::text(app_.stage, app_.root ? std::string(rootStateName(app_.root->currentState())) : "");
    // The directories above the file are created first, since opening the file would not create
    // them.
    QFileInfo info(file);
    QDir().mkpath(info.absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // A short write returns before commit, and QSaveFile then drops its temporary file and leaves
    // the former one in place.
    if (out.write(text.data(), qint64(text.size())) != qint64(text.size())) return false;
    return out.commit();
}

bool PanelAutomation::playScript(const QString& file, const QString& finalSnapshot) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    std::string text = in.readAll().toStdString();
    ScriptRunner::Hooks hooks;
    hooks.snapshot = [this](const std::string& f) { return snapshot(QString::fromStdString(f)); };
    hooks.dump = [this](const std::string& f) { return dump(QString::fromStdString(f)); };
    hooks.log = [](const std::string& line) { std::fprintf(stderr, "pupitre: script: %s\n", line.c_str()); };
    // Called for a script that succeeds or fails, so the final snapshot also shows the state a
    // failure left. A snapshot that cannot be written turns exit code 0 into 1, while a code the
    // script already set is kept.
    hooks.finished = [this, finalSnapshot](int code, const std::string& message) {
        if (!message.empty()) std::fprintf(stderr, "pupitre: %s\n", message.c_str());
        if (!finalSnapshot.isEmpty() && !snapshot(finalSnapshot)) {
            std::fprintf(stderr, "pupitre: cannot write %s\n", qPrintable(finalSnapshot));
            if (code == 0) code = 1;
        }
        // Leave the loop once the script's own call has returned.
        QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
    };
    runner_ = std::make_unique<ScriptRunner>(app_.platform.loop(), app_.stage, std::move(hooks));
    // Loading must come before start, which queues the first line on the loop.
    runner_->load(text);
    runner_->start();
    return true;
}

void PanelAutomation::snapshotAndQuit(const QString& file) {
    QTimer::singleShot(1000, [this, file] {
        bool ok = snapshot(file);
        if (!ok) std::fprintf(stderr, "pupitre: cannot write %s\n", qPrintable(file));
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

} // namespace pupitre
