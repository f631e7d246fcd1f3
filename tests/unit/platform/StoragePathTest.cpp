/*
 * Pins down how relative paths are reduced to one plain form and which inputs are refused.
 */
#include "platform/StoragePath.h"

#include <gtest/gtest.h>

using pupitre::StoragePath;

TEST(StoragePath, NormalisesRelativePaths) {
    EXPECT_EQ(StoragePath::normalise("msg.xml"), "msg.xml");
    EXPECT_EQ(StoragePath::normalise("img//skins/./a.png"), "img/skins/a.png");
    EXPECT_EQ(StoragePath::normalise("img/skins/"), "img/skins");
}

TEST(StoragePath, RefusesPathsThatLeaveTheDirectory) {
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a/..", "..", "a\\b", "C:/x", "./", "."})
        EXPECT_FALSE(StoragePath::normalise(bad).has_value()) << bad;
    // The length 3 keeps the NUL inside the string; without it the text would end after a.
    EXPECT_FALSE(StoragePath::normalise(std::string("a\0b", 3)).has_value());
}
