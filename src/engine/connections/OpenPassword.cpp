/*
 * Recognises a nonce frame and computes the reply from the password and the nonce digits. The
 * password is first turned into a 32-bit number, which each nonce digit then transforms in turn,
 * so the order of the digits matters.
 */
#include "engine/connections/OpenPassword.h"

#include <algorithm>
#include <cctype>

namespace pupitre {

namespace {

bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

std::optional<std::string> OpenPassword::nonceOf(const std::string& frame) {
    // The shortest nonce frame is "*#5##". The length test comes first because in "*##" the
    // opening and closing marks would share a character.
    if (frame.size() < 5 || frame.compare(0, 2, "*#") != 0 || frame.compare(frame.size() - 2, 2, "##") != 0)
        return std::nullopt;
    std::string digits = frame.substr(2, frame.size() - 4);
    if (!allDigits(digits)) return std::nullopt;
    return digits;
}

std::optional<std::string> OpenPassword::answer(const std::string& password, const std::string& nonceDigits) {
    if (!allDigits(password) || !allDigits(nonceDigits)) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : password) {
        value = value * 10 + std::uint64_t(c - '0');
        // Testing after each digit keeps the 64-bit sum from overflowing however long the password
        // is; 4294967296 is the first value turned down.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return std::to_string(code(std::uint32_t(value), nonceDigits));
}

std::uint32_t OpenPassword::code(std::uint32_t password, const std::string& nonceDigits) {
    // Each digit of the nonce, from the first that is not "0", mixes the running value by a
    // rotation, a byte shuffle or an inversion; leading zeros leave it at 0.
    std::uint32_t result = 0;
    std::uint32_t value = 0;
    bool started = false;
    for (char digit : nonceDigits) {
        if (digit != '0' && !started) {
            // The password enters only once; later zeros keep the running value.
            value = password;
            started = true;
        }
        std::uint32_t high = value;
        std::uint32_t low = 0;
        switch (digit) {
        // Digits 1 to 3 rotate right and 4 to 6 rotate left: high and low hold the two parts,
        // joined below. Digit 1 moves bit 0 to bit 25.
        case '1': high = (value & 0xFFFFFF80u) >> 7; low = value << 25; break;
        case '2': high = (value & 0xFFFFFFF0u) >> 4; low = value << 28; break;
        case '3': high = (value & 0xFFFFFFF8u) >> 3; low = value << 29; break;
        case '4': high = value << 1; low = value >> 31; break;
        case '5': high = value << 5; low = value >> 27; break;
        case '6': high = value << 12; low = value >> 20; break;
        case '7':
            // Bytes AA BB CC DD become DD AA CC BB here, and CC DD BB AA for digit 8.
            high = (value & 0x0000FF00u) | ((value & 0x000000FFu) << 24) | ((value & 0x00FF0000u) >> 16);
            low = (value & 0xFF000000u) >> 8;
            break;
        case '8': high = ((value & 0x0000FFFFu) << 16) | (value >> 24); low = (value & 0x00FF0000u) >> 8; break;
        case '9': high = ~value; break;
        default: break; // '0': unchanged
        }
        result = high | low;
        value = result;
    }
    return result;
}

} // namespace pupitre
