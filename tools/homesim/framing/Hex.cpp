/*
 * Writes each byte as two digits, high half first, from the digit table that lower() or upper()
 * passes in.
 */
#include "framing/Hex.h"

#include <cstdint>

namespace pupitre::homesim {

namespace {

std::string encode(std::string_view bytes, const char* digits) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        // A plain char may be negative, which would index before the table.
        auto value = std::uint8_t(byte);
        text += digits[value >> 4];
        text += digits[value & 0x0F];
    }
    return text;
}

} // namespace

std::string Hex::lower(std::string_view bytes) { return encode(bytes, "0123456789abcdef"); }
std::string Hex::upper(std::string_view bytes) { return encode(bytes, "0123456789ABCDEF"); }

} // namespace pupitre::homesim
