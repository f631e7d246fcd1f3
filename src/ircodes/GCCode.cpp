#include "ircodes/GCCode.h"

#include <cctype>

namespace pupitre {

namespace {

// Whether "sendir,m:c," (one-digit module and connector, any case) begins at the position.
bool sendirAt(const std::string& code, std::size_t at) {
    static constexpr char prefix[] = "sendir,";
    constexpr std::size_t length = sizeof prefix - 1;
    if (code.size() < at + length + 4) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(code[at + i])) != prefix[i]) return false;
    auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(code[at + length + i])) != 0; };
    return digit(0) && code[at + length + 1] == ':' && digit(2) && code[at + length + 3] == ',';
}

} // namespace

// The same match as the engine's regexGCsendir ("sendir,[0-9]:[0-9],|[\r\n]", ignoring case),
// without a regular expression engine on the way of every copy.
std::string GCCode::withoutPrefix(const std::string& code) {
    for (std::size_t at = 0; at < code.size(); ++at) {
        if (code[at] == '\r' || code[at] == '\n') return code.substr(0, at) + code.substr(at + 1);
        if (sendirAt(code, at)) return code.substr(0, at) + code.substr(at + 11);
    }
    return code;
}

} // namespace pupitre
