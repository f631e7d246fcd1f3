#pragma once

namespace pupitre {

// The kinds of a module group (`TpGrp`), which choose its sequence buttons' pictures and
// captions.
struct GroupKinds {
    static constexpr const char* Lights = "1";
    static constexpr const char* Shutters = "2";
    static constexpr const char* Openings = "3";
};

} // namespace pupitre
