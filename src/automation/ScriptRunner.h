#pragma once

#include "platform/Alive.h"
#include "platform/Loop.h"
#include "platform/display/Stage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pupitre {

// Plays an automation script on the stage, one line at a time, on the application's loop:
//   tap PATH | press PATH | release PATH | swipe PATH left|right|up|down | type PATH TEXT |
//   wait MS | until PATH [visible] [TIMEOUT_MS] | snapshot FILE | dump FILE | quit
// Blank lines and lines starting with "#" are skipped. A failed "until", an unknown path or an
// unknown command ends the script with a message naming the line. An "until" looks again
// whenever the tree changes (once per burst of changes, after the change's own work), and its
// log line tells how long it waited.
class ScriptRunner {
public:
    struct Hooks {
        std::function<bool(const std::string& file)> snapshot;
        std::function<bool(const std::string& file)> dump;
        std::function<void(int exitCode, const std::string& message)> finished;
        // What the script did that is worth a line ("line 3: until a/b visible: 240 ms").
        std::function<void(const std::string& line)> log;
    };

    static constexpr int UntilDefaultTimeoutMs = 15000;

    ScriptRunner(Loop& loop, display::Stage& stage, Hooks hooks);
    ~ScriptRunner();
    bool load(const std::string& text);
    void start();

    // Whether an element and every one of its ancestors is visible.
    static bool effectivelyVisible(const display::Element* element);

private:
    void next();
    void fail(const std::string& message);
    bool runLine(const std::string& line);
    display::Element* element(const std::string& path);
    void until(const std::string& path, bool visible, int timeoutMs);
    bool untilHolds() const;
    void untilMet();
    void treeChanged();
    void stopWaiting();

    Loop& loop_;
    display::Stage& stage_;
    Hooks hooks_;
    std::vector<std::string> lines_;
    std::size_t current_ = 0;
    Timer timer_;
    bool done_ = false;
    // The "until" under way.
    struct Until {
        std::string path;
        bool visible = false;
        std::int64_t since = 0;
    };
    std::optional<Until> until_;
    bool lookPosted_ = false;
    Alive alive_;
};

} // namespace pupitre
