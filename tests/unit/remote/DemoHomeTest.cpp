// The demo home is what a new user tries first: every key must drive the equipment that the title
// above it names. These checks read the demo member's folder as the service serves it.
#include "shell/specificDevice.h"
#include "TreePaths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pupitre {
namespace {

const std::string member = test::treeSourceDir() + "/demo/1001/";

pugi::xml_document load(const std::string& file) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file((member + file).c_str());
    EXPECT_TRUE(parsed) << file << ": " << parsed.description();
    return document;
}

class DemoHome : public ::testing::Test {
protected:
    void SetUp() override {
        for (pugi::xml_node action : actionsDocument.child("Actions").children("Action"))
            actions[action.child_value("Kctn")] = action;
        for (pugi::xml_node room : equipmentDocument.child("MonMateriel").children("Salle"))
            for (pugi::xml_node equipment : room.children("Mtrl"))
                categoryOf[equipment.child_value("KMtrl")] = equipment.child_value("KCtgr");
        XmlDocument grid = specificDevice::getMatriceTU();
        for (pugi::xml_node point : grid->child("Matrice").children("Point"))
            fineGridX[point.attribute("Pos").value()] = point.child("PosX").text().as_int();
    }

    // Keys that reach no device of their own: page turns, lists, launches, and sequences, whose
    // steps name their equipment each.
    static bool drivesItsEquipment(pugi::xml_node action) {
        return std::string(action.child_value("Cd_IR")).rfind("QOR:", 0) != 0 &&
               std::string(action.child_value("Cmprtmnt")) != "3";
    }

    pugi::xml_document actionsDocument = load("actions.xml");
    pugi::xml_document equipmentDocument = load("materiel.xml");
    std::map<std::string, pugi::xml_node> actions;
    std::map<std::string, std::string> categoryOf;
    std::map<std::string, int> fineGridX;
};

// The single remote's three titles stand over the thirds of the screen, the categories of the
// activity in order; a key lies in the third of its equipment's category.
TEST_F(DemoHome, EverySingleRemoteKeyLiesUnderTheTitleOfItsEquipment) {
    const int thirds[] = {specificDevice::iPosXmcKCategorie2, specificDevice::iPosXmcKCategorie3};
    int checked = 0;
    for (const char* room : {"1", "2", "3"}) {
        pugi::xml_document themes = load(std::string("salles/") + room + "/thematiques.xml");
        pugi::xml_document pages = load(std::string("salles/") + room + "/interfacesTU.xml");
        for (pugi::xml_node page : pages.child("InterfacesTU").children("InterfaceTU")) {
            std::string activity = page.attribute("KThmtq").value();
            pugi::xml_node theme;
            for (pugi::xml_node t : themes.child("Thematiques").children("Thematique"))
                if (activity == t.child_value("KThematique")) theme = t;
            ASSERT_TRUE(theme) << "room " << room << " activity " << activity;
            for (pugi::xml_node place : page.children("Place")) {
                std::string key = place.attribute("Kctn").value();
                std::string where = "room " + std::string(room) + " activity " + activity + " page " +
                                    place.attribute("Page").value() + " key " + key;
                ASSERT_TRUE(actions.count(key)) << where;
                pugi::xml_node action = actions[key];
                ASSERT_TRUE(fineGridX.count(place.attribute("PsMtrc").value())) << where;
                if (!drivesItsEquipment(action)) continue;
                int x = fineGridX[place.attribute("PsMtrc").value()];
                int column = x < thirds[0] ? 1 : x < thirds[1] ? 2 : 3;
                std::string title = "LCategorie" + std::to_string(column);
                EXPECT_EQ(categoryOf[action.child_value("KMtrl")],
                          theme.child_value(("KCategorie" + std::to_string(column)).c_str()))
                    << where << " \"" << action.child_value("Lctn") << "\" lies under \""
                    << theme.child_value(title.c_str()) << "\"";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// The multi-remote and the individual remote show one equipment's remote: its keys drive it.
TEST_F(DemoHome, EveryEquipmentRemoteKeyDrivesThatEquipment) {
    pugi::xml_document remotes = load("interfaces.xml");
    int checked = 0;
    for (pugi::xml_node remote : remotes.child("Interfaces").children("Interface")) {
        std::string equipment = remote.attribute("KMtrl").value();
        EXPECT_TRUE(categoryOf.count(equipment)) << "remote of equipment " << equipment;
        for (pugi::xml_node place : remote.children("Place")) {
            std::string key = place.attribute("Kctn").value();
            ASSERT_TRUE(actions.count(key)) << "remote " << equipment << " key " << key;
            if (!drivesItsEquipment(actions[key])) continue;
            EXPECT_EQ(actions[key].child_value("KMtrl"), equipment)
                << "remote " << equipment << " key " << key << " \"" << actions[key].child_value("Lctn") << "\"";
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

// A module group named after one lamp of the Hue bridge switches that lamp only, never the
// bridge's group of all lights.
TEST_F(DemoHome, AModuleGroupNamedAfterALampDrivesThatLamp) {
    std::map<std::string, std::string> lampOf = {{"Lampe de lecture", "3"}};
    int checked = 0;
    for (const char* room : {"1", "2", "3"}) {
        pugi::xml_document groups = load(std::string("salles/") + room + "/groupesModules.xml");
        pugi::xml_document commands = load(std::string("salles/") + room + "/groupesCommandes.xml");
        for (pugi::xml_node group : groups.child("Groupes_Modules").children("Groupe_Module")) {
            auto lamp = lampOf.find(group.child_value("LGrp_Mdl"));
            if (lamp == lampOf.end()) continue;
            pugi::xml_node module =
                commands.child("Groupe_Commande").find_child_by_attribute("Module", "KGrp_Mdl", group.child_value("KGrp_Mdl"));
            ASSERT_TRUE(module) << lamp->first;
            for (pugi::xpath_node step : module.select_nodes(".//Seq")) {
                std::string address = step.node().child_value("Cd_IR");
                EXPECT_EQ(address, "/lights/" + lamp->second + "/state")
                    << lamp->first << " command " << step.parent().attribute("TpCmd").value();
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 2);
}

} // namespace
} // namespace pupitre
