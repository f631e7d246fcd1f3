#pragma once

namespace pupitre {

// The press-counter rule of a coupled action (`AppNTpDm` of its record): with two presses the
// counter goes back to 0 after the second, or after each when `App2TpDm` is set.
struct CoupledPresses {
    static constexpr const char* TwoPresses = "2";
};

} // namespace pupitre
