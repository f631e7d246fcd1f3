// The safety rule of the configuration list's names and folders, and the query decoding.
#include "FileListRule.h"
#include "QueryText.h"

#include <gtest/gtest.h>

namespace pupitre::service {
namespace {

TEST(ServiceFileListRule, NamesAndFolders) {
    struct Case {
        const char* src;
        const char* trg;
        const char* name;
        bool safe;
    };
    // Each refused row spoils one of the three fields and keeps good values in the other two, so a
    // failing row points at one field. The good form is a relative source ending in a slash, a
    // target that starts and ends with one, and a bare file name.
    const Case cases[] = {
        {"cfg/ab12/", "/", "salle.xml", true},
        {"cfg/ab12/img/skins/", "/img/skins/", "mcBtnSalle.png", true},
        {"cfg/ab12/", "/", "../salle.xml", false},
        {"cfg/ab12/", "/", "..", false},
        {"cfg/ab12/", "/", ".", false},
        {"cfg/ab12/", "/", "sub/salle.xml", false},
        {"cfg/ab12/", "/", "a\\b.xml", false},
        {"cfg/ab12/", "/", "", false},
        {"cfg/ab12/", "/", "salle xml", false},
        {"cfg/ab12/", "/img/../..", "x.png", false},
        {"cfg/ab12/", "img/", "x.png", false},
        {"cfg/ab12/", "/img", "x.png", false},
        {"cfg/ab12/", "//", "x.png", false},
        {"cfg/ab12/", "/img//skins/", "x.png", false},
        {"cfg/ab12/", "\\img\\", "x.png", false},
        {"/cfg/ab12/", "/", "salle.xml", false},
        {"cfg/ab12", "/", "salle.xml", false},
        {"cfg/../", "/", "salle.xml", false},
        {"C:/cfg/", "/", "salle.xml", false},
        {"", "/", "salle.xml", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileListRule::isSafeEntry(c.src, c.trg, c.name), c.safe) << c.src << " " << c.trg << " " << c.name;
}

// A key is narrower than a file name: the dot that salle.xml may carry is refused here. %31 is
// judged as it stands, not decoded to 1 first.
TEST(ServiceFileListRule, KeysThatNameFiles) {
    for (const char* key : {"1", "1001", "mc_A-1"}) EXPECT_TRUE(FileListRule::isKey(key)) << key;
    for (const char* key : {"", "..", "a.b", "a/b", "a\\b", "1 2", "%31", "é"}) EXPECT_FALSE(FileListRule::isKey(key)) << key;
}

TEST(ServiceQueryText, DecodesOnceAndRefusesAmbiguity) {
    // Pairs are split before percent decoding, so %26 and %3D stay inside the MDP value instead of
    // starting a pair b=c. Decoding runs once: %2541 becomes %41, where a second pass would give
    // A.
    auto keys = QueryText::parse("Cmde=fgetAll&MDP=a%26b%3Dc&x=%2541&empty=&flag");
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->at("MDP"), "a&b=c");
    EXPECT_EQ(keys->at("x"), "%41");
    EXPECT_EQ(keys->at("empty"), "");
    EXPECT_EQ(keys->at("flag"), "");
    EXPECT_EQ(QueryText::parse("a=1+2")->at("a"), "1+2") << "a plus sign is not a space in RFC 3986 queries";
    // One bad escape, repeated name or empty name refuses the whole query, not just its pair.
    for (const char* bad : {"a=%zz", "a=%4", "a=%", "a=1&a=2", "=1"}) EXPECT_FALSE(QueryText::parse(bad)) << bad;
}

} // namespace
} // namespace pupitre::service
