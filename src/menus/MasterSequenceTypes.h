#pragma once

namespace pupitre {

// The master AV sequence types (`TypeSeq` of requests, `TpSq` of couplings, the number that
// ends the summary's `NbActionSeq…` counts): three the user runs from the menu bar, and the
// four automatic ones of opening and leaving an activity.
struct MasterSequenceTypes {
    static constexpr const char* UserSequence1 = "1";
    static constexpr const char* UserSequence2 = "2";
    static constexpr const char* UserSequence3 = "7";
    // Opened from the home screen; left for the home screen.
    static constexpr const char* DebutTotal = "3";
    static constexpr const char* FinTotal = "4";
    // Opened from another activity; the activity left for another one.
    static constexpr const char* DebutPartiel = "5";
    static constexpr const char* FinPartiel = "6";
};

} // namespace pupitre
