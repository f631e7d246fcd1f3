/*
 * Checks how Globals writes and reads local files, using in-memory storage whose raw bytes the
 * tests can inspect. Documents go out through ecritureFichier and come back through
 * lectureFichier, which yields nothing for a file that is absent or does not parse. Paths outside
 * the permitted form are not written.
 */
#include "TestPlatform.h"
#include "shell/Globals.h"

#include <gtest/gtest.h>

using namespace pupitre;

class LocalStore : public ::testing::Test {
protected:
    test::TestPlatform platform;
    Globals globals{platform, "http://service/app/"};
};

TEST_F(LocalStore, TraceLinesEndWithLineFeedThenCarriageReturn) {
    globals.ecritureLogs("a");
    globals.ecritureLogs("b");
    EXPECT_EQ(platform.storageImpl.files().at("traces.log"), std::string("a\n\rb\n\r"));
}

TEST_F(LocalStore, DocumentsAreWrittenAsUtf8WithoutByteOrderMarkAndReadBack) {
    pugi::xml_document doc;
    doc.load_string("<Terminal><LElement>Séjour</LElement></Terminal>");
    globals.ecritureFichier("monTerminal.xml", doc);
    const std::string& bytes = platform.storageImpl.files().at("monTerminal.xml");
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // The text is compared as bytes: é must be the pair C3 A9.
    EXPECT_NE(bytes.find("S\xC3\xA9jour"), std::string::npos);
    EXPECT_TRUE(platform.storageImpl.excludedFromBackup("monTerminal.xml"));
    auto back = globals.lectureFichier("monTerminal.xml");
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->child("Terminal").child_value("LElement"), "Séjour");
}

TEST_F(LocalStore, MissingOrMalformedFilesReadAsNothing) {
    EXPECT_FALSE(globals.lectureFichier("absent.xml"));
    // The unclosed b element makes the parse fail.
    platform.storageImpl.write("bad.xml", "<a><b></a>");
    EXPECT_FALSE(globals.lectureFichier("bad.xml"));
    EXPECT_FALSE(globals.existeFichier("../msg.xml"));
}

TEST_F(LocalStore, PathsThatLeaveTheStorageAreRefused) {
    pugi::xml_document doc;
    doc.load_string("<a/>");
    // The third path goes down one folder and up two. The last climbs nowhere but is refused for
    // its backslash.
    for (const char* bad : {"../escape.xml", "/etc/escape.xml", "img/../../escape.xml", "img\\escape.xml"})
        globals.ecritureFichier(bad, doc);
    for (const auto& [path, bytes] : platform.storageImpl.files())
        EXPECT_EQ(path, "traces.log") << "written outside the rules: " << path;
}

TEST_F(LocalStore, PictureFolders) {
    EXPECT_EQ(globals.getBtnActionRep(), "img/");
    EXPECT_EQ(globals.getSkinRep(), "img/skins/");
    EXPECT_EQ(globals.getFondPersoRep(), "img/skins/fondperso/");
}
