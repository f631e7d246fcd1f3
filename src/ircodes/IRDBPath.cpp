/*
 * Turns names into path segments and back through one table of spelled-out characters. The table
 * is applied before the percent-encoding, so the percent signs which the encoding adds are not
 * spelled out in their turn.
 */
#include "ircodes/IRDBPath.h"

#include "platform/UrlText.h"

#include <array>
#include <utility>

namespace pupitre {

namespace {

constexpr std::array<std::pair<char, const char*>, 8> Spelled = {{
    {'&', "xampx"},
    {'/', "xfslx"},
    {':', "xcolx"},
    {'+', "xaddx"},
    {'?', "xquex"},
    {'%', "xmodx"},
    {'<', "xltx"},
    {'>', "xgtx"},
}};

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string IRDBPath::escapeValue(const std::string& value) {
    std::string spelled;
    for (char c : value) {
        const char* word = nullptr;
        for (const auto& [character, replacement] : Spelled)
            if (c == character) word = replacement;
        if (word) spelled += word;
        else spelled += c;
    }
    // For example "A & B" is first spelled "A xampx B" and then encoded as "A%20xampx%20B".
    return UrlText::encodeComponent(spelled);
}

std::string IRDBPath::fill(const std::string& path, const std::string& first, const std::string& second) {
    // The escaped values hold no brace, so the second replacement cannot touch the first value.
    std::string filled = path;
    replaceAll(filled, "{1}", escapeValue(first));
    replaceAll(filled, "{2}", escapeValue(second));
    return filled;
}

std::string IRDBPath::unescapeValue(const std::string& segment) {
    std::string name = segment;
    // The same table read the other way: each word becomes its character again.
    for (const auto& [character, word] : Spelled) replaceAll(name, word, std::string(1, character));
    return name;
}

} // namespace pupitre
