/*
 * Checks that PinSetting::apply stores a PIN in the terminal file as a hash, replaces it, clears
 * it on an empty PIN, and refuses bad input without touching the file. An empty result means
 * success; any other text is a refusal.
 */
#include "MemoryStorage.h"
#include "app/PinSetting.h"
#include "app/SodiumPinHasher.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace pupitre;
using namespace pupitre::test;

namespace {

const char* Terminal = "<Terminal><KElement>1</KElement><CptAccueil>300</CptAccueil></Terminal>";

// A missing or malformed file gives a marker, so it cannot be mistaken for a cleared PIN, which
// reads as an empty string.
std::string pinHash(const MemoryStorage& storage) {
    pugi::xml_document doc;
    std::optional<std::string> text = storage.read(PinSetting::TerminalFile);
    if (!text || !doc.load_string(text->c_str())) return "<unreadable>";
    return doc.document_element().child("PINVerrou").text().get();
}

} // namespace

TEST(PinSetting, SetsChangesAndClearsOnlyTheHashOfThePin) {
    MemoryStorage storage;
    storage.write(PinSetting::TerminalFile, Terminal);
    SodiumPinHasher hasher(SodiumPinHasher::minimal());

    ASSERT_EQ(PinSetting::apply(storage, hasher, "2468"), "");
    std::string first = pinHash(storage);
    EXPECT_TRUE(hasher.verify(first, "2468"));
    EXPECT_EQ(storage.read(PinSetting::TerminalFile)->find("2468"), std::string::npos);

    ASSERT_EQ(PinSetting::apply(storage, hasher, "13572468"), "");
    EXPECT_FALSE(hasher.verify(pinHash(storage), "2468"));
    EXPECT_TRUE(hasher.verify(pinHash(storage), "13572468"));

    ASSERT_EQ(PinSetting::apply(storage, hasher, ""), "");
    EXPECT_EQ(pinHash(storage), "");
    // The terminal's other settings stay.
    EXPECT_NE(storage.read(PinSetting::TerminalFile)->find("<CptAccueil>300</CptAccueil>"), std::string::npos);
}

TEST(PinSetting, RefusesWhatIsNoPinAndAPanelWithoutATerminal) {
    MemoryStorage storage;
    SodiumPinHasher hasher(SodiumPinHasher::minimal());
    // The PIN itself is valid here; the refusal comes from the missing terminal file.
    EXPECT_NE(PinSetting::apply(storage, hasher, "2468"), "");

    storage.write(PinSetting::TerminalFile, Terminal);
    // Three digits, nine digits, a letter, and a space before or between digits. Lengths four and
    // eight are accepted in the test above.
    for (const char* wrong : {"246", "123456789", "12a4", " 2468", "24 68"}) {
        EXPECT_NE(PinSetting::apply(storage, hasher, wrong), "") << wrong;
        EXPECT_EQ(*storage.read(PinSetting::TerminalFile), Terminal) << wrong;
    }
}
