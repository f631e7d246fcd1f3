#include "editing/LearnedCode.h"

#include "engine/DriverCodes.h"

#include <cctype>
#include <vector>

namespace pupitre {

namespace {

constexpr int LetterCount = 15; // A to O

std::optional<long> decimal(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stol(text);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        auto end = text.find(separator, start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

std::string trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The durations of the pairs with the shorthand letters expanded. A letter stands for the pair
// that first appeared in its place (A the first pair written in full, B the second, …); it is
// glued to what comes before it, and what follows it may be glued to it too.
std::optional<std::vector<long>> expandedDurations(const std::string& pairs) {
    std::vector<long> durations;
    std::vector<std::pair<long, long>> defined; // the pairs written in full, in order
    std::string number;
    auto endNumber = [&]() -> bool {
        if (number.empty()) return true;
        auto value = decimal(number);
        number.clear();
        if (!value) return false;
        durations.push_back(*value);
        // A pair written in full defines the next letter (only the first fifteen have one).
        if (durations.size() % 2 == 0 && defined.size() < LetterCount)
            defined.emplace_back(durations[durations.size() - 2], durations.back());
        return true;
    };
    for (char c : pairs) {
        if (c >= '0' && c <= '9') {
            number += c;
        } else if (c == ',' || c == ' ') {
            if (!endNumber()) return std::nullopt;
        } else if (c >= 'A' && c < 'A' + LetterCount) {
            if (!endNumber() || durations.size() % 2 != 0) return std::nullopt;
            std::size_t index = std::size_t(c - 'A');
            if (index >= defined.size()) return std::nullopt;
            // An expanded pair is no pair written in full: it defines no letter.
            durations.push_back(defined[index].first);
            durations.push_back(defined[index].second);
        } else {
            return std::nullopt;
        }
    }
    if (!endNumber() || durations.empty() || durations.size() % 2 != 0) return std::nullopt;
    return durations;
}

std::string joined(const std::vector<long>& values, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += (i == from ? "" : ",") + std::to_string(values[i]);
    return text;
}

} // namespace

long LearnedCode::periodsIn20ms(long F) {
    long P = 100000000 / F;
    return P > 0 ? 2000000 / P : 0;
}

std::optional<std::string> LearnedCode::uncompressGC_IRCommand(const std::string& learned, bool gc100) {
    std::string text = trimmed(learned);
    if (gc100) {
        auto at = text.find("GC-IRL");
        if (at != std::string::npos) text.replace(at, 6, "1");
    } else {
        text = trimmed(cleaned(text));
        auto at = text.find("1,1,");
        if (at != std::string::npos) text.erase(at, 4);
    }
    // The leading field and the carrier frequency, then the pairs.
    std::vector<std::string> head = split(text, ',');
    if (head.size() < 3) return std::nullopt;
    auto F = decimal(trimmed(head[1]));
    if (!F || *F <= 0 || periodsIn20ms(*F) <= 0) return std::nullopt;
    long G = periodsIn20ms(*F);
    std::string pairs = text.substr(head[0].size() + head[1].size() + 2);
    auto durations = expandedDurations(pairs);
    if (!durations) return std::nullopt;

    // Frames end at the gaps longer than 20 ms, each becoming exactly 20 ms; the code keeps the
    // first frame and the frames after it up to the first repetition of the first one. The
    // last segment (after the last long gap) is left out, as a learner's trailing part.
    std::vector<std::pair<std::size_t, std::size_t>> frames; // [from, to) of each frame, gap excluded
    std::size_t start = 0;
    for (std::size_t i = 0; i < durations->size(); ++i)
        if ((*durations)[i] > G) {
            frames.emplace_back(start, i);
            start = i + 1;
        }
    if (frames.empty()) return "1," + std::to_string(*F) + ",1,1," + joined(*durations, 0, durations->size());
    std::string first = joined(*durations, frames[0].first, frames[0].second);
    std::string code;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        std::string frame = joined(*durations, frames[k].first, frames[k].second);
        if (k > 0 && frame == first) break;
        code += (frame.empty() ? "" : frame + ",") + std::to_string(G) + ",";
    }
    code.pop_back();
    return "1," + std::to_string(*F) + ",1,1," + code;
}

// The length of a match of the engine's `regexGCsendir` ("sendir,[0-9]:[0-9],|[\r\n]", any case) at
// a position, 0 for none. Matched by hand: the pattern is that small.
static std::size_t sendirMatchAt(const std::string& text, std::size_t at) {
    if (text[at] == '\r' || text[at] == '\n') return 1;
    static const std::string prefix = "sendir,";
    if (text.size() - at < prefix.size() + 4) return 0;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[at + k])) != prefix[k]) return 0;
    auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
    std::size_t m = at + prefix.size();
    return digit(m) && text[m + 1] == ':' && digit(m + 2) && text[m + 3] == ',' ? prefix.size() + 4 : 0;
}

std::string LearnedCode::cleaned(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at)
        if (std::size_t length = sendirMatchAt(text, at)) return text.substr(0, at) + text.substr(at + length);
    return text;
}

std::string LearnedCode::pasted(const std::string& clipboard, const std::string& PltPr) {
    if (PltPr != DriverCodes::PiloteParGCIR) return clipboard;
    std::string upper = clipboard;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace pupitre
