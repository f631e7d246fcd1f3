/*
 * Pins how infrared codes are turned into the form that is stored: uncompressing what a learner
 * sends, cleaning a code of its prefix and adjusting pasted text. The tests feed literal text to
 * LearnedCode and compare the whole result, with nullopt standing for text that is no usable code.
 * The limit on long gaps, 20 ms counted in carrier periods, has its own test because the
 * uncompressed results depend on it.
 */
#include "editing/LearnedCode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace pupitre;

namespace {

// The fifteen pairs that define the letters A to O: (10 + k, 20 + k).
std::string fifteenPairs() {
    std::string text;
    // The comma is skipped for k = 0, giving 10,20,11,21 and so on. N, the fourteenth letter, is
    // then 23,33 and O is 24,34.
    for (int k = 0; k < 15; ++k) text += (k ? "," : "") + std::to_string(10 + k) + "," + std::to_string(20 + k);
    return text;
}

struct Case {
    const char* what;
    std::string learned;
    bool gc100;
    // Holds nullopt when the text must be refused.
    std::optional<std::string> code;
};

} // namespace

TEST(LearnedCode, UncompressesWhatTheLearnersSend) {
    // A letter stands for a pair by order of first appearance. In the second case A is 172,172, B
    // is 21,64, C is 21,21 and D is 21,43, so BBCDA expands to those five pairs. Gaps above 20 ms
    // are cut to that length and end a frame; output stops where the first frame comes again.
    const Case cases[] = {
        {"no letters, final gap at 38 kHz becomes 760", "sendir,1:1,1,38000,1,1,172,172,21,64,21,21,21,1524\r", false,
         "1,38000,1,1,172,172,21,64,21,21,21,760"},
        {"letters A to D glued to the number before them",
         "sendir,1:1,1,38000,1,1,172,172,21,64,21,21,21,43,22,65BBCDA,21,1524\r\n", false,
         "1,38000,1,1,172,172,21,64,21,21,21,43,22,65,21,64,21,64,21,21,21,43,172,172,21,760"},
        {"letters up to O, a number glued after them", "sendir,1:1,1,38000,1,1," + fifteenPairs() + "ONA50,51,30,1000",
         false, "1,38000,1,1," + fifteenPairs() + ",24,34,23,33,10,20,50,51,30,760"},
        {"a repeated frame keeps only the first", "sendir,1:1,1,38000,1,1,172,172,21,64,21,1524,172,172,21,64,21,1524",
         false, "1,38000,1,1,172,172,21,64,21,760"},
        {"frames up to the repetition of the first",
         "sendir,1:1,1,38000,1,1,172,172,21,64,21,1524,172,86,21,1524,172,172,21,64,21,1524", false,
         "1,38000,1,1,172,172,21,64,21,760,172,86,21,760"},
        {"GC-100 learner", "GC-IRL,38000,172,172,21,64,21,1524\r", true, "1,38000,1,1,172,172,21,64,21,760"},
        {"36 kHz: gaps above 720", "sendir,1:1,1,36000,1,1,100,50,20,800", false, "1,36000,1,1,100,50,20,720"},
        {"40 kHz: gaps above 800", "sendir,2:3,1,40000,1,1,100,50,20,790,20,900", false,
         "1,40000,1,1,100,50,20,790,20,800"},
        {"upper-case prefix", "SENDIR,1:1,1,38000,1,1,100,50,20,1500", false, "1,38000,1,1,100,50,20,760"},
        {"no gap longer than 20 ms: every pair kept", "sendir,1:1,1,38000,1,1,100,50,20,40", false,
         "1,38000,1,1,100,50,20,40"},
        {"a learner's answer is no code", "IR Learner Enabled\r", false, std::nullopt},
        {"no carrier", "sendir,1:1,1,abc,1,1,100,50\r", false, std::nullopt},
        {"a letter whose pair never appeared", "sendir,1:1,1,38000,1,1,10,20B,30,1000", false, std::nullopt},
        {"an odd number of durations", "sendir,1:1,1,38000,1,1,10,20,30", false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LearnedCode::uncompressGC_IRCommand(c.learned, c.gc100), c.code) << c.what;
}

TEST(LearnedCode, TwentyMillisecondsInCarrierPeriods) {
    // 20 ms is a fiftieth of a second, so 38000 / 50 = 760.
    EXPECT_EQ(LearnedCode::periodsIn20ms(38000), 760);
    EXPECT_EQ(LearnedCode::periodsIn20ms(36000), 720);
    EXPECT_EQ(LearnedCode::periodsIn20ms(40000), 800);
}

TEST(LearnedCode, CleaningRemovesTheFirstPrefixOrLineEnd) {
    // One removal is made per text and the prefix matches in either case. A carriage return counts
    // as a line end by itself, which is why the newline after it stays.
    const std::pair<const char*, const char*> cases[] = {
        {"sendir,1:1,1,38000,1,1,20,20", "1,38000,1,1,20,20"},
        {"x SeNdIr,2:3,y", "x y"},
        {"a\r\nb", "a\nb"},                      // only the first line end
        {"a\nsendir,1:1,b", "asendir,1:1,b"},     // whichever comes first
        {"sendir,12:1,x", "sendir,12:1,x"},       // two-digit module: no prefix
        {"http://box/power", "http://box/power"},
    };
    for (const auto& [text, cleaned] : cases) EXPECT_EQ(LearnedCode::cleaned(text), cleaned) << text;
}

TEST(LearnedCode, PastingUpperCasesOnlyInfraredCodes) {
    // The second argument is the driver. Driver 7 gives upper case, while the others keep the text
    // as it is, since the path of a URL can depend on case.
    EXPECT_EQ(LearnedCode::pasted("1,38000,1,1,20,40abc", "7"), "1,38000,1,1,20,40ABC");
    EXPECT_EQ(LearnedCode::pasted("http://Box.local/Power?On=1", "3"), "http://Box.local/Power?On=1");
    EXPECT_EQ(LearnedCode::pasted("PwrOn", "4"), "PwrOn");
    EXPECT_EQ(LearnedCode::pasted("mute", "20"), "mute");
}
