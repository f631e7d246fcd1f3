/*
 * Checks how Globals turns the terminal document into settings, first through a table with one row
 * per accessor, then through odd texts for flags and numbers. An accessor can give one answer when
 * there is no document and another when the document lacks its element, so the table states both
 * beside the answer for a real value. Each test replaces the document on one Globals object again
 * and again, and the accessors have to follow the document currently set.
 */
#include "TestPlatform.h"
#include "shell/Globals.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pupitre;

namespace {

// The children are inserted as markup without escaping, so the text passed in must be well-formed
// XML.
XmlDocument terminal(const std::string& children) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string(("<Terminal>" + children + "</Terminal>").c_str());
    return doc;
}

// Every answer is held as text, so that string, flag and number accessors fit into the same table.
struct SettingCase {
    const char* accessor;
    std::function<std::string(const Globals&)> read;
    const char* element;
    const char* withoutDocument;
    const char* whenMissing;
    const char* value;    // text written into the element
    const char* withValue; // what the accessor then gives
};

std::string b(bool v) { return v ? "true" : "false"; }
// Stream output keeps six significant digits by default, enough for the table's 1.5, 30 and -1 but
// not for large values.
std::string n(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// A missing element often differs from a missing document: AfficherSalle goes from true to false
// and ButtonScale from 1 to 0. PosActiviteAuto is true in both cases, so its row writes 0, as a 1
// could not be told from the default. ButtonScale is stored in percent, so 150 gives 1.5.
const SettingCase cases[] = {
    {"KTerminal", [](const Globals& g) { return g.KTerminal(); }, "KElement", "1", "", "7", "7"},
    {"curSkin", [](const Globals& g) { return g.curSkin(); }, "KSkin", "", "", "3", "3"},
    {"ButtonScale", [](const Globals& g) { return n(g.ButtonScale()); }, "ButtonScale", "1", "0", "150", "1.5"},
    {"CompteurAccueil", [](const Globals& g) { return n(g.CompteurAccueil()); }, "CptAccueil", "-1", "0", "30", "30"},
    {"AfficherDate", [](const Globals& g) { return g.AfficherDate(); }, "AffDate", "0", "", "1", "1"},
    {"AfficherHeure", [](const Globals& g) { return g.AfficherHeure(); }, "AffHeure", "0", "", "1", "1"},
    {"MenuAV", [](const Globals& g) { return g.MenuAV(); }, "MenuAV", "", "", "3", "3"},
    {"MenuDom", [](const Globals& g) { return g.MenuDom(); }, "MenuDom", "", "", "4", "4"},
    {"masquerTU3", [](const Globals& g) { return g.masquerTU3(); }, "MasquerTU3", "0", "", "1", "1"},
    {"ActiverFondPerso", [](const Globals& g) { return g.ActiverFondPerso(); }, "ActiverPersoSkin", "0", "", "1", "1"},
    {"TxtColorOff", [](const Globals& g) { return g.TxtColorOff(); }, "TxtColorOFF", "Dft", "", "FF0000", "FF0000"},
    {"TxtColorOn", [](const Globals& g) { return g.TxtColorOn(); }, "TxtColorON", "Dft", "", "00FF00", "00FF00"},
    {"MasquerContour", [](const Globals& g) { return b(g.MasquerContour()); }, "MasquerContour", "false", "false", "1", "true"},
    {"MasquerPuces", [](const Globals& g) { return b(g.MasquerPuces()); }, "MasquerPuces", "false", "false", "1", "true"},
    {"MasquerBtnActivite", [](const Globals& g) { return b(g.MasquerBtnActivite()); }, "MasquerBtnActivite", "false", "false", "1", "true"},
    {"ActiviteAuto", [](const Globals& g) { return b(g.ActiviteAuto()); }, "ActiviteAuto", "true", "false", "1", "true"},
    {"PosActiviteAuto", [](const Globals& g) { return b(g.PosActiviteAuto()); }, "PosActiviteAuto", "true", "true", "0", "false"},
    {"PosManuelAction", [](const Globals& g) { return b(g.PosManuelAction()); }, "PosManuelAction", "false", "false", "1", "true"},
    {"VibreStandard", [](const Globals& g) { return b(g.VibreStandard()); }, "VbrStd", "false", "false", "1", "true"},
    {"VibreAvancee", [](const Globals& g) { return b(g.VibreAvancee()); }, "VbrAvance", "false", "false", "1", "true"},
    {"AfficherSalle", [](const Globals& g) { return b(g.AfficherSalle()); }, "AffSalle", "true", "false", "1", "true"},
    {"MasquerLogo", [](const Globals& g) { return b(g.MasquerLogo()); }, "MasqLogo", "false", "false", "1", "true"},
    {"Gestuelle", [](const Globals& g) { return b(g.Gestuelle()); }, "Gestuelle", "true", "false", "1", "true"},
};

} // namespace

TEST(TerminalSettings, EveryAccessorWithoutDocumentWithoutElementAndWithValue) {
    test::TestPlatform platform;
    Globals globals(platform, "http://service/app/");
    for (const auto& c : cases) {
        // An empty pointer stands for having no terminal document at all.
        globals.setTerminalXML({});
        EXPECT_EQ(c.read(globals), c.withoutDocument) << c.accessor << " without a terminal document";
        // Here the document exists but holds only an unrelated element.
        globals.setTerminalXML(terminal("<Other>1</Other>"));
        EXPECT_EQ(c.read(globals), c.whenMissing) << c.accessor << " with a document lacking " << c.element;
        globals.setTerminalXML(terminal(std::string("<") + c.element + ">" + c.value + "</" + c.element + ">"));
        EXPECT_EQ(c.read(globals), c.withValue) << c.accessor << " = " << c.value;
    }
}

// The text is compared as a whole and not trimmed or read as a number, so a 1 with a space before
// it is false, and so is the word true.
TEST(TerminalSettings, FlagsAreTrueOnlyForExactlyOne) {
    test::TestPlatform platform;
    Globals globals(platform, "http://service/app/");
    for (const char* text : {"0", "", "true", "11", " 1"}) {
        globals.setTerminalXML(terminal(std::string("<Gestuelle>") + text + "</Gestuelle>"));
        EXPECT_FALSE(globals.Gestuelle()) << '"' << text << '"';
    }
}

// 2147483647 is the last number accepted, and one more falls back to 1 for the scale and -1 for
// the counter. Spaces around a number are allowed, but trailing letters and the 0x form are not.
// An empty element gives 0 for both rather than the fallback.
TEST(TerminalSettings, NumbersOutOfRangeTakeTheDefaultOfNoDocument) {
    test::TestPlatform platform;
    Globals globals(platform, "http://service/app/");
    struct Case {
        const char* text;
        double scale;   // ButtonScale
        double counter; // CompteurAccueil
    } cases[] = {
        {"150", 1.5, 150},       {" 30 ", 0.3, 30},      {"", 0, 0},          {"2147483647", 21474836.47, 2147483647},
        {"2147483648", 1, -1},   {"1e308", 1, -1},       {"-1e308", 1, -1},   {"nan", 1, -1},
        {"inf", 1, -1},          {"12abc", 1, -1},       {"0x10", 1, -1},
    };
    for (const auto& c : cases) {
        // The same text goes into both elements, which shows that the two accessors accept the
        // same numbers and differ only in scale and fallback.
        globals.setTerminalXML(terminal(std::string("<ButtonScale>") + c.text + "</ButtonScale><CptAccueil>" + c.text +
                                       "</CptAccueil>"));
        EXPECT_DOUBLE_EQ(globals.ButtonScale(), c.scale) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(globals.CompteurAccueil(), c.counter) << '"' << c.text << '"';
    }
}
