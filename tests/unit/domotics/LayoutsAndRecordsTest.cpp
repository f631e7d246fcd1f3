/*
 * Checks the placing of scene buttons, dimmer buttons and module slots, and the building of
 * command records from XML. The layout tests compare exact coordinates worked out from fixed
 * button sizes and gaps. The record tests parse small documents and compare the fields of each
 * step as ordered "name=value" strings, so a change in field order fails them as surely as a wrong
 * value.
 */
#include "domotics/DomoticsCommands.h"
#include "domotics/SceneLayout.h"
#include "domotics/SlotGrid.h"

#include <gtest/gtest.h>

using namespace pupitre;

namespace pupitre {
// Makes googletest print a place readably when a comparison fails, for example 5@(0,82).
void PrintTo(const SceneLayout::Place& p, std::ostream* os) { *os << p.number << "@(" << p.x << "," << p.y << ")"; }
} // namespace pupitre

namespace {

struct SceneCase {
    const char* name;
    // Must hold 20 characters, since the test reads one for each scene.
    std::string scenes; // per scene 1 to 20: 'S' shown, 'r' hidden keeping its place, 'g' hidden giving it up
    std::vector<SceneLayout::Place> buttons;
    int rows;
};

// With a gap of 2 between buttons, columns are 302 apart and rows 82.
constexpr double W = 300, H = 80;

} // namespace

class SceneLayouts : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneLayouts, PlacesRowsAndTheDimmerRow) {
    const SceneCase& c = GetParam();
    std::array<SceneLayout::Scene, 20> scenes;
    // The two flags are "shown" and "gives up its place"; for 'r' both are false, so the scene is
    // hidden but still takes room.
    for (std::size_t i = 0; i < 20; ++i) scenes[i] = {c.scenes[i] == 'S', c.scenes[i] == 'g'};
    SceneLayout::Result r = SceneLayout::layout(scenes, W, H);
    EXPECT_EQ(r.buttons, c.buttons);
    EXPECT_EQ(r.rows, c.rows);
    // The dimmer row stands 20 below the scene rows: five rows give 5 * 82 + 20 = 430, two give
    // 184. Without rows it moves up to 0, with no margin.
    EXPECT_EQ(r.dimmerY, c.rows == 0 ? 0 : c.rows * (H + 2) + 20);
}

// In these cases a row ends after the scene whose number is a multiple of four, not after four
// buttons. That is why scene 4 can stand alone in its row, and why scenes 5 and 6 continue the
// first row, at 906 and 1208, when scene 4 gives up its place.
INSTANTIATE_TEST_SUITE_P(
    LightingScenes, SceneLayouts,
    ::testing::Values(
        // Scenes 7 to 20 keep their places: five rows.
        SceneCase{"HiddenScenesKeepTheirPlaces", "SSSSSSrrrrrrrrrrrrrr",
                  {{1, 0, 0}, {2, 302, 0}, {3, 604, 0}, {4, 906, 0}, {5, 0, 82}, {6, 302, 82}}, 5},
        SceneCase{"HiddenScenesGiveUpTheirPlaces", "SSSSSSgggggggggggggg",
                  {{1, 0, 0}, {2, 302, 0}, {3, 604, 0}, {4, 906, 0}, {5, 0, 82}, {6, 302, 82}}, 2},
        // Leading hidden scenes reserve nothing: scene 4 stands alone and ends its row.
        SceneCase{"LeadingHiddenScenesReserveNothing", "rrrSSggggggggggggggg", {{4, 0, 0}, {5, 0, 82}}, 2},
        // A scene that gives up its place lets the row run past four buttons.
        SceneCase{"AGivenUpFourthPlaceLengthensTheRow", "SSSgSSgggggggggggggg",
                  {{1, 0, 0}, {2, 302, 0}, {3, 604, 0}, {5, 906, 0}, {6, 1208, 0}}, 1},
        SceneCase{"AKeptPlaceAloneStillMakesARow", "SSSSrggggggggggggggg", {{1, 0, 0}, {2, 302, 0}, {3, 604, 0}, {4, 906, 0}}, 2},
        SceneCase{"NoSceneShown", "rrrrrrrrrrrrrrrrrrrr", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each dimmer gives whether it is present, its width, and the width reserved when it is missing.
// With the third one missing, the fourth starts at 284 + 70 + 2 = 356. A missing button has no
// place of its own.
TEST(DimmerRow, AMissingButtonKeepsItsReservedWidth) {
    struct Case {
        const char* name;
        std::array<SceneLayout::Dimmer, 4> dimmers;
        std::array<std::optional<double>, 4> places;
    } cases[] = {
        {"all four", {{{true, 140}, {true, 140}, {true, 140}, {true, 140}}}, {0.0, 142.0, 284.0, 426.0}},
        {"On missing", {{{true, 140}, {true, 140}, {false, 0, 70}, {true, 140}}}, {0.0, 142.0, std::nullopt, 356.0}},
        // Without a reserved width only the gap remains.
        {"Plus missing, no reserved width", {{{false, 0, 0}, {true, 140}, {true, 140}, {true, 140}}}, {std::nullopt, 2.0, 144.0, 286.0}},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneLayout::dimmerRow(c.dimmers), c.places) << c.name;
}

// Slots fill three columns 416 apart and rows 156 apart. The three empty modules use up the first
// row without being returned, so key 4 starts the second row and key 9, the ninth module, lands at
// (832, 312). Key 10 has no slot, which leaves six.
TEST(SlotGrid, EmptySlotsKeepTheirPlaceAndTheTenthIsIgnored) {
    std::string xml = "<G><Groupe_Module/><Groupe_Module/><Groupe_Module></Groupe_Module>";
    for (int k = 4; k <= 10; ++k)
        xml += "<Groupe_Module><KGrp_Mdl>" + std::to_string(k) + "</KGrp_Mdl><LGrp_Mdl>G</LGrp_Mdl></Groupe_Module>";
    pugi::xml_document doc;
    doc.load_string((xml + "</G>").c_str());
    std::vector<SlotGrid::Slot> slots = SlotGrid::filled(doc.document_element());
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(slots[0].key, "4");
    EXPECT_EQ(slots[0].x, 0);
    EXPECT_EQ(slots[0].y, 156);
    EXPECT_EQ(slots[1].x, 416);
    EXPECT_EQ(slots[5].key, "9");
    EXPECT_EQ(slots[5].x, 832);
    EXPECT_EQ(slots[5].y, 312);
}

// The label must be nothing more than the key and a colon; text after the colon makes it a real
// panel.
TEST(SlotGrid, ALabelOfTheKeyAndAColonIsAnEmptyPanel) {
    pugi::xml_document doc;
    doc.load_string("<G><Groupe_Module><KGrp_Mdl>7</KGrp_Mdl><LGrp_Mdl>7:</LGrp_Mdl></Groupe_Module>"
                    "<Groupe_Module><KGrp_Mdl>8</KGrp_Mdl><LGrp_Mdl>8: Salon</LGrp_Mdl></Groupe_Module></G>");
    EXPECT_TRUE(SlotGrid::emptyPanel(doc.document_element().first_child()));
    EXPECT_FALSE(SlotGrid::emptyPanel(doc.document_element().last_child()));
}

namespace {

// Lists child elements in document order and keeps repeated names; attributes are not included.
std::vector<std::string> fieldsOf(pugi::xml_node record) {
    std::vector<std::string> fields;
    for (pugi::xml_node f : record.children()) fields.push_back(std::string(f.name()) + "=" + f.text().get());
    return fields;
}

// "Ps" stands both among the general fields and inside a sequence, to show what happens to a name
// that occurs twice.
const char* Settings = "<Gen><PltPr>7</PltPr><KMdlIR>2</KMdlIR><Ps>0</Ps><URL>u</URL>"
                       "<Seq Var=\"PLUS\"><Cd_IR>p</Cd_IR><Ps>100</Ps><Affchr>1</Affchr></Seq>"
                       "<Seq Var=\"ON\"><Cd_IR>on</Cd_IR><Affchr>0</Affchr></Seq></Gen>";

} // namespace

TEST(DomoticsCommands, RecordsTakeTheFieldsInTheirOrder) {
    // The nodes used below are only handles into these documents, which therefore have to outlive
    // them.
    pugi::xml_document settings, scenes, groups;
    settings.load_string(Settings);
    scenes.load_string("<S><Scene Num=\"3\"><AffScn>1</AffScn><Seq><Cd_IR>s3</Cd_IR><Ps>50</Ps></Seq></Scene>"
                       "<Scene Num=\"4\"><AffScn>1</AffScn></Scene></S>");
    groups.load_string("<C><Module KGrp_Mdl=\"5\"><GrpCmd TpCmd=\"1\"><Seq><Cd_IR>a</Cd_IR></Seq><Seq><Cd_IR>b</Cd_IR></Seq>"
                       "</GrpCmd><GrpCmd TpCmd=\"4\"/></Module></C>");
    pugi::xml_node gen = settings.document_element();

    Sequence scene = DomoticsCommands::sceneCommand(gen, scenes.document_element().first_child());
    ASSERT_EQ(scene.size(), 1u);
    // A scene record takes just two of the general fields, KMdlIR before PltPr although the
    // settings have them the other way round, and then the scene's own.
    EXPECT_EQ(fieldsOf(scene.step(0)), (std::vector<std::string>{"KMdlIR=2", "PltPr=7", "Cd_IR=s3", "Ps=50"}));
    // A scene that is listed but has no sequence gives an absent command.
    EXPECT_TRUE(DomoticsCommands::sceneCommand(gen, scenes.document_element().last_child()).absent());

    Sequence plus = DomoticsCommands::dimmerCommand(gen, "PLUS");
    ASSERT_EQ(plus.size(), 1u);
    // A dimmer record takes all the general fields in document order, then those of the chosen
    // sequence. Both "Ps" fields stay, the general 0 before the sequence's 100.
    EXPECT_EQ(fieldsOf(plus.step(0)), (std::vector<std::string>{"PltPr=7", "KMdlIR=2", "Ps=0", "URL=u", "Cd_IR=p", "Ps=100",
                                                                "Affchr=1"}));
    // The attribute that selects the sequence is not carried into the record.
    EXPECT_FALSE(plus.step(0).attribute("Var"));
    EXPECT_TRUE(DomoticsCommands::dimmerCommand(gen, "OFF").absent());

    // The module's key and the command type pick the group command; each sequence in it becomes
    // one step, in order.
    Sequence group = DomoticsCommands::groupCommand(groups.document_element(), "5", "1");
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(std::string(group.step(1).child_value("Cd_IR")), "b");
    // A command that is present without sequences has zero steps, whereas an unknown type or
    // module gives an absent one.
    EXPECT_EQ(DomoticsCommands::groupCommand(groups.document_element(), "5", "4").size(), 0u);
    EXPECT_TRUE(DomoticsCommands::groupCommand(groups.document_element(), "5", "2").absent());
    EXPECT_TRUE(DomoticsCommands::groupCommand(groups.document_element(), "6", "1").absent());
}
