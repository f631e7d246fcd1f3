#include "EngineFixture.h"

#include "engine/Base64.h"
#include "engine/CommandRecord.h"

// GCC 12 sees a maybe-uninitialised std::function inside <regex>'s automaton at the sanitizer
// build's -O1: the library's false alarm, which warnings-as-errors would turn into a failed build.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

namespace pupitre::test {
namespace {

TEST(Base64, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"é:\xFF", "w6k6/w=="},
    };
    for (const auto& [in, out] : vectors) EXPECT_EQ(Base64::encode(in), out) << in;
}

TEST(CommandRecordText, NumbersAndCommandText) {
    EXPECT_EQ(CommandRecord::formatNumber(67), "67");
    EXPECT_EQ(CommandRecord::formatNumber(47.5), "47.5");
    EXPECT_EQ(CommandRecord::formatNumber(-3), "-3");
    EXPECT_EQ(CommandRecord::formatNumber(100000), "100000");
    EXPECT_EQ(CommandRecord::number(" 57\n"), 57.0);
    EXPECT_EQ(CommandRecord::number(""), 0.0);
    EXPECT_EQ(CommandRecord::number("abc"), std::nullopt);
    EXPECT_EQ(CommandRecord::number("12abc"), std::nullopt);

    pugi::xml_document doc;
    doc.load_string("<A><URL_Prfx>p:</URL_Prfx><Cd_IR>{MATERIEL_IP}/{MATERIEL_IP}</Cd_IR><KMtrl>1</KMtrl><KMtrl>2</KMtrl></A>");
    EXPECT_EQ(CommandRecord::commandText(doc.first_child()), "p:/{MATERIEL_IP}"); // no URL: the empty text
    EXPECT_EQ(CommandRecord::field(doc.first_child(), "KMtrl"), "1");
    EXPECT_EQ(CommandRecord::field(doc.first_child(), "Missing"), "");
}

TEST(SequenceValue, StepsOfOneOrSeveralContainersAreCopied) {
    pugi::xml_document doc;
    doc.load_string("<R><SeqDom><Seq><Cd_IR>1</Cd_IR></Seq></SeqDom><SeqDom><Seq><Cd_IR>2</Cd_IR></Seq>"
                    "<Seq><Cd_IR>3</Cd_IR></Seq></SeqDom></R>");
    std::vector<pugi::xml_node> list(doc.first_child().children("SeqDom").begin(),
                                     doc.first_child().children("SeqDom").end());
    Sequence sequence(list);
    doc.reset(); // the caller's document may go
    ASSERT_EQ(sequence.size(), 3u);
    EXPECT_STREQ(sequence.step(2).child_value("Cd_IR"), "3");
    EXPECT_FALSE(sequence.empty());
    EXPECT_TRUE(Sequence().absent());
    EXPECT_TRUE(Sequence(pugi::xml_node()).absent());
    EXPECT_TRUE(sequenceOf("<Sequences>  </Sequences>").empty());
    EXPECT_FALSE(sequenceOf("<Sequences>  </Sequences>").absent());
}

TEST(SendirPattern, RemovesThePrefixOrOneLineBreakIgnoringCase) {
    std::regex pattern(Emetteur::regexGCsendir, std::regex::ECMAScript | std::regex::icase);
    auto once = [&](const std::string& s) { return std::regex_replace(s, pattern, "", std::regex_constants::format_first_only); };
    EXPECT_EQ(once("SENDIR,1:3,1,38000"), "1,38000");
    EXPECT_EQ(once("1,38000\r\n"), "1,38000\n");
    EXPECT_EQ(once("sendir,12:3,1"), "sendir,12:3,1"); // two-digit module: not the prefix
}

} // namespace
} // namespace pupitre::test
