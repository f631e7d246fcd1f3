#pragma once

#include "engine/Sequence.h"
#include "engine/SequenceOrder.h"
#include "menus/MasterSequenceTypes.h"
#include "shell/Globals.h"

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace pupitre {

// One activity's entry of the master-sequence summary: a `Sequences` element whose children
// `NbActionSeq1` to `NbActionSeq7` count the commands of each master sequence. The entry of a
// summary that names no such activity (or of a `Msg` answer) has no counts.
struct SummaryEntry {
    XmlDocument document; // keeps the node alive
    pugi::xml_node node;

    // The count of a sequence without commands.
    static constexpr const char* NoCommand = "0";

    std::string count(const std::string& type) const;
    // A missing count is not "0": the sequence is taken to exist.
    bool has(const std::string& type) const { return count(type) != NoCommand; }
};

// One master sequence to run: its type (`MasterSequenceTypes`) and the activity it belongs to.
struct MasterSequenceRun {
    std::string type;
    std::string activity;
    bool operator==(const MasterSequenceRun&) const = default;
};

// What the engine is handed for a coupling: its AV sequence, its home-automation one when
// coupled, and which runs first.
struct MasterSequenceHandOver {
    std::string AppuiDomPrems = SequenceOrder::AudioVideoFirst;
    Sequence av;
    Sequence dom;
};

// The rules of the master AV sequences, apart from the screens that run them.
class MasterSequencePlan {
public:
    // The automatic sequence a new summary starts: the start sequence "3" of an activity
    // opened from home (oldTheme ""), else the end sequence "6" of the activity left, else the
    // partial start "5" of the new one; nothing while the engine is busy, nor when the activity
    // shown is opened again.
    static std::optional<MasterSequenceRun> onSummary(bool engineBusy, const std::string& oldTheme,
                                                      const std::string& theme, const SummaryEntry& current,
                                                      const std::optional<SummaryEntry>& previous);

    // The coupling of the activity and type in a master-sequence document, when it holds at
    // least one command.
    static std::optional<MasterSequenceHandOver> handOver(pugi::xml_node root, const MasterSequenceRun& run);
};

} // namespace pupitre
