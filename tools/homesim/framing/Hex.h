#pragma once

#include <string>
#include <string_view>

namespace pupitre::homesim {

// Bytes written as hexadecimal digits, two per byte, without separators.
class Hex {
public:
    static std::string lower(std::string_view bytes);
    static std::string upper(std::string_view bytes);
};

} // namespace pupitre::homesim
