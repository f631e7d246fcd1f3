#pragma once

#include "automation/ScriptRunner.h"

#include <QString>

#include <memory>

namespace pupitre {

class Application;
class QtRenderer;

// Connects an automation script (or a lone snapshot) to the running panel: snapshots through
// the renderer, tree dumps carrying the root state, and the exit code.
class PanelAutomation {
public:
    PanelAutomation(Application& app, const QtRenderer& renderer);
    // Plays the script; false when it cannot be read.
    bool playScript(const QString& file, const QString& finalSnapshot);
    // Without a script: a snapshot one second after start, then quit.
    void snapshotAndQuit(const QString& file);

    bool snapshot(const QString& file) const;
    bool dump(const QString& file) const;

private:
    Application& app_;
    const QtRenderer& renderer_;
    std::unique_ptr<ScriptRunner> runner_;
};

} // namespace pupitre
