/*
 * Decides from summary counts which master sequence starts by itself, then finds that run's
 * coupling in a sequence document and packs it for the engine. The run's type and activity are the
 * key that links both steps, and an empty optional means nothing is to run.
 */
#include "menus/MasterSequencePlan.h"
#include "platform/DocumentFlag.h"

namespace pupitre {

using T = MasterSequenceTypes;

std::string SummaryEntry::count(const std::string& type) const {
    return node.child_value(("NbActionSeq" + type).c_str());
}

std::optional<MasterSequenceRun> MasterSequencePlan::onSummary(bool engineBusy, const std::string& oldTheme,
                                                               const std::string& theme, const SummaryEntry& current,
                                                               const std::optional<SummaryEntry>& previous) {
    if (engineBusy) return std::nullopt;
    if (oldTheme.empty()) {
        // A missing count reads as an empty string, which differs from "0", so it starts the run
        // too.
        if (current.has(T::DebutTotal)) return MasterSequenceRun{T::DebutTotal, theme};
        return std::nullopt;
    }
    // The activity shown chosen again is no switch: its devices are not turned off and on.
    if (oldTheme == theme) return std::nullopt;
    // The end sequence belongs to the activity being left, hence oldTheme; it wins over the new
    // activity's partial start.
    if (previous && previous->has(T::FinPartiel)) return MasterSequenceRun{T::FinPartiel, oldTheme};
    if (current.has(T::DebutPartiel)) return MasterSequenceRun{T::DebutPartiel, theme};
    return std::nullopt;
}

std::optional<MasterSequenceHandOver> MasterSequencePlan::handOver(pugi::xml_node root, const MasterSequenceRun& run) {
    pugi::xml_node coupling;
    // The first match wins; without one, the null node has no children and the command check below
    // returns nothing.
    for (pugi::xml_node c : root.children("Couplage"))
        if (run.activity == c.attribute("KThmtq").value() && run.type == c.attribute("TpSq").value()) {
            coupling = c;
            break;
        }
    bool anyCommand = false;
    for (pugi::xml_node sequences : coupling.children("Sequences")) anyCommand = anyCommand || sequences.child("Seq");
    if (!anyCommand) return std::nullopt;
    pugi::xml_node av = coupling.child("Sequences");
    MasterSequenceHandOver handOver;
    handOver.av = Sequence(av);
    if (DocumentFlag::isSet(coupling.child_value("CplgAVD"))) {
        // A missing App1DmPrms replaces the audio-video-first default with an empty string.
        handOver.AppuiDomPrems = coupling.child_value("App1DmPrms");
        handOver.dom = Sequence(av.next_sibling("Sequences"));
    }
    return handOver;
}

} // namespace pupitre
