/*
 * Places module groups on the grid by their position in the document.
 */
#include "domotics/SlotGrid.h"

namespace pupitre {

std::vector<SlotGrid::Slot> SlotGrid::filled(pugi::xml_node moduleGroups) {
    std::vector<Slot> slots;
    int index = 0;
    for (pugi::xml_node group : moduleGroups.children("Groupe_Module")) {
        if (index == Slots) break;
        if (group.first_child()) slots.push_back({index, group, group.child_value("KGrp_Mdl"), slotX(index), slotY(index)});
        // Counts elements without content too, so a group keeps its document position: with the
        // second element empty, the third still lands in slot 2, at x 832.
        ++index;
    }
    return slots;
}

bool SlotGrid::emptyPanel(pugi::xml_node group) {
    return std::string(group.child_value("LGrp_Mdl")) == std::string(group.child_value("KGrp_Mdl")) + ":";
}

} // namespace pupitre
