#pragma once

namespace pupitre {

// What the engine is sending (`strTypeModule`): an audio-video sequence or single command, or a
// home-automation sequence. IRTrans names its remote and command differently for each.
struct ModuleTypes {
    static constexpr const char* AudioVideo = "1";
    static constexpr const char* HomeAutomation = "2";
};

} // namespace pupitre
