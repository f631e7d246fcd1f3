#pragma once

namespace pupitre {

// Whether an action is a standard or an advanced one (`Vnc` of an action and of its command
// record): an advanced action is keyed by `BsSr` instead of `Kctn`.
struct ActionKinds {
    static constexpr const char* Standard = "0";
    static constexpr const char* Advanced = "1";
};

} // namespace pupitre
