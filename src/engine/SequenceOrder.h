#pragma once

namespace pupitre {

// Which of a press's two sequences the engine walks first (`AppuiDomPrems`, and the
// `App1DmPrms` / `App2DmPrms` it is taken from).
struct SequenceOrder {
    static constexpr const char* AudioVideoFirst = "0";
    static constexpr const char* HomeAutomationFirst = "1";
};

} // namespace pupitre
