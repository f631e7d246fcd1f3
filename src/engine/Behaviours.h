#pragma once

namespace pupitre {

// What an action does when pressed (`Cmprtmnt` of an action and of its command record).
struct Behaviours {
    // A picture that takes no press.
    static constexpr const char* Picture = "0";
    // One command, sent at the release (or repeated while held).
    static constexpr const char* Command = "1";
    // A command for the panel itself ("QOR:" page, activity list, another application) or, on
    // an advanced action, a special command of the engine.
    static constexpr const char* PanelCommand = "2";
    // One or two sequences, walked by the engine.
    static constexpr const char* Sequence = "3";
};

} // namespace pupitre
