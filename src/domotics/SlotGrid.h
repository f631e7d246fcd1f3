#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace pupitre {

// The module-group screen's fixed grid: nine slots, three to a row, filled in the order of the
// document's `Groupe_Module` elements.
class SlotGrid {
public:
    static constexpr int Slots = 9;
    static constexpr int Columns = 3;
    // A panel is 414 × 136; slots are 2 points apart across and 20 down.
    static constexpr double StepX = 416, StepY = 156;

    struct Slot {
        int index = 0;
        pugi::xml_node group;
        std::string key;
        double x = 0, y = 0;
    };

    // The slots that hold a group: elements without content leave theirs empty, elements after
    // the ninth are not read.
    static std::vector<Slot> filled(pugi::xml_node moduleGroups);
    static double slotX(int index) { return (index % Columns) * StepX; }
    static double slotY(int index) { return (index / Columns) * StepY; }
    // A group whose label is its key followed by ":" is drawn as an empty panel.
    static bool emptyPanel(pugi::xml_node group);
};

} // namespace pupitre
