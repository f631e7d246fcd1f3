#pragma once

#include <optional>
#include <string>

namespace pupitre {

// What the learning editor does with code texts: the text a Global Caché learner sends turned
// into a code the unit can send, the cleaning of the command field, and what a paste puts
// into it.
class LearnedCode {
public:
    // The learner's text as a sendable code: "1," F ",1,1," then the pairs. The learner's
    // shorthand letters A to O (each the pair that first appeared in that place) are expanded,
    // every gap longer than 20 ms becomes exactly 20 ms, and the code stops at the first
    // repetition of its first frame. A text without any such gap keeps all its pairs. Nothing
    // when the text is no learned code (no carrier, a field that is not a number, a letter
    // whose pair never appeared, an odd number of durations).
    static std::optional<std::string> uncompressGC_IRCommand(const std::string& learned, bool gc100);

    // The text with its leftmost "sendir,m:c," (one-digit module and connector, any case) or
    // single CR or LF removed, whichever comes first.
    static std::string cleaned(const std::string& text);

    // What a paste puts into the field of an action of that driver: a Global Caché infrared
    // code is upper-cased (its letters are the learner's shorthand); a URL or a serial command
    // keeps its case.
    static std::string pasted(const std::string& clipboard, const std::string& PltPr);

    // The number of carrier periods in 20 ms for a carrier of F hertz (760 at 38 kHz).
    static long periodsIn20ms(long F);
};

} // namespace pupitre
