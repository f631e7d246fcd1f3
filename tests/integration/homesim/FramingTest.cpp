// The byte framing the simulated devices use to log and answer what they receive.
#include "framing/EiscpReader.h"
#include "framing/LineSplitter.h"
#include "framing/MagicPacket.h"
#include "framing/OwnFrameSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pupitre::homesim {
namespace {

using Lines = std::vector<std::string>;

TEST(LineSplitter, KeepsEachLineWithItsOwnEndOfLine) {
    struct Case {
        std::vector<std::string> chunks;
        Lines lines;
        std::string rest;
    } cases[] = {
        {{"a\r\nb\nc\rd"}, {"a\r\n", "b\n", "c\r"}, "d"},
        {{"get_IRL\r", "\n"}, {"get_IRL\r\n"}, ""},  // CR LF split between receptions
        {{"stop_IRL\r"}, {}, "stop_IRL\r"},           // a last CR waits for a possible LF
        {{"\r\n\r\n"}, {"\r\n", "\r\n"}, ""},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh splitter, since an unfinished line is carried from one feed to
        // the next. In the first case the CR after c ends a line because d follows it, not LF.
        LineSplitter splitter;
        Lines lines;
        for (const std::string& chunk : c.chunks)
            for (std::string& line : splitter.feed(chunk)) lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.chunks[0];
        EXPECT_EQ(splitter.takeRest(), c.rest) << c.chunks[0];
    }
}

TEST(OwnFrameSplitter, CutsFramesAtTheirEnd) {
    OwnFrameSplitter splitter;
    // The rest "*99*" stays in the splitter until the "0##" that opens the next feed completes it.
    EXPECT_EQ(splitter.feed("*#*1##*99*"), (Lines{"*#*1##"}));
    EXPECT_TRUE(splitter.hasRest());
    EXPECT_EQ(splitter.feed("0##*1*1*21##"), (Lines{"*99*0##", "*1*1*21##"}));
    EXPECT_FALSE(splitter.hasRest());
}

std::string frame(const std::string& data) {
    // The explicit 16 keeps the zero bytes, at the first of which the string would otherwise end.
    // Only the lowest size byte is set below, so data must stay under 256 bytes; "!1PWR01\r" gives
    // 8.
    std::string header("ISCP\0\0\0\x10\0\0\0\0\x01\0\0\0", 16);
    header[11] = char(data.size());
    return header + data;
}

TEST(EiscpReader, GivesTheDataOfEveryCompleteFrame) {
    std::string two = frame("!1PWR01\r") + frame("!1MVLUP\r\n");
    EiscpReader joined;
    EXPECT_EQ(joined.feed(two), (Lines{"!1PWR01\r", "!1MVLUP\r\n"}));

    // Fed byte by byte, each frame comes out with its last byte.
    EiscpReader split;
    std::vector<std::size_t> completedAt;
    Lines frames;
    for (std::size_t i = 0; i < two.size(); ++i)
        for (std::string& data : split.feed(two.substr(i, 1))) {
            completedAt.push_back(i);
            frames.push_back(data);
        }
    EXPECT_EQ(frames, (Lines{"!1PWR01\r", "!1MVLUP\r\n"}));
    // The first frame has 16 + 8 = 24 bytes, so index 23 completes it; the second has 16 + 9 and
    // ends at index 48.
    EXPECT_EQ(completedAt, (std::vector<std::size_t>{16 + 8 - 1, two.size() - 1}));

    EiscpReader plain;
    // Text without a frame yields nothing and does not block the reader: the frame after the noise
    // still comes out.
    EXPECT_TRUE(plain.feed("PWR ON\r").empty());
    EXPECT_EQ(plain.feed("noise" + frame("!1PWR00\r")), (Lines{"!1PWR00\r"}));
}

TEST(EiscpReader, SkipsAHeaderThatCannotBeOne) {
    std::string bad("ISCP\0\0\0\x04\0\0\0\x01\x01\0\0\0", 16); // header size 4
    EiscpReader reader;
    EXPECT_EQ(reader.feed(bad + frame("!1PWR01\r")), (Lines{"!1PWR01\r"}));
}

TEST(MagicPacket, ReadsTheTargetOfAValidPacketOnly) {
    std::string mac("\x01\x23\x45\xab\xcd\xef", 6);
    std::string valid(6, '\xff');
    for (int i = 0; i < 16; ++i) valid += mac;
    EXPECT_EQ(MagicPacket::targetOf(valid), "01:23:45:AB:CD:EF");
    // A packet has exactly 6 + 16 * 6 = 102 bytes, so one byte less or more is refused.
    EXPECT_EQ(MagicPacket::targetOf(valid.substr(0, 101)), std::nullopt);
    EXPECT_EQ(MagicPacket::targetOf(valid + "x"), std::nullopt);
    std::string badSync = valid;
    badSync[0] = '\xfe';
    EXPECT_EQ(MagicPacket::targetOf(badSync), std::nullopt);
}

} // namespace
} // namespace pupitre::homesim
