/*
 * Builds the command sequences for groups, scenes and dimmers from their XML settings. A group
 * command is found ready-made, while scene and dimmer commands are assembled as one temporary
 * record: the shared settings first, then the children of their own Seq. A scene or dimmer without
 * a Seq gives a default Sequence.
 */
#include "domotics/DomoticsCommands.h"

namespace pupitre {

namespace {

// A one-record sequence: a `Sequences` element holding the record as its `Seq`.
class OneRecord {
public:
    OneRecord() { record_ = document_.append_child("Sequences").append_child("Seq"); }
    pugi::xml_node record() { return record_; }
    Sequence sequence() const { return Sequence(document_.first_child()); }

private:
    pugi::xml_document document_;
    pugi::xml_node record_;
};

// Copies the children only, not the node around them, so they land directly in the record.
void appendChildren(pugi::xml_node to, pugi::xml_node from) {
    for (pugi::xml_node child : from.children()) to.append_copy(child);
}

} // namespace

Sequence DomoticsCommands::groupCommand(pugi::xml_node commandGroups, const std::string& groupKey, const std::string& code) {
    // With an unknown group key pugixml gives a null node, and the search in it gives another, so
    // no separate check is needed before the second lookup.
    pugi::xml_node module = commandGroups.find_child_by_attribute("Module", "KGrp_Mdl", groupKey.c_str());
    return Sequence(module.find_child_by_attribute("GrpCmd", "TpCmd", code.c_str()));
}

Sequence DomoticsCommands::sceneCommand(pugi::xml_node settings, pugi::xml_node scene) {
    pugi::xml_node own = scene.child("Seq");
    if (!own) return Sequence();
    OneRecord command;
    pugi::xml_node record = command.record();
    // child_value gives an empty text for a missing setting, so the record has both elements in
    // any case.
    record.append_child("KMdlIR").text().set(settings.child_value("KMdlIR"));
    record.append_child("PltPr").text().set(settings.child_value("PltPr"));
    appendChildren(record, own);
    return command.sequence();
}

Sequence DomoticsCommands::dimmerCommand(pugi::xml_node settings, const std::string& dimmer) {
    pugi::xml_node own = settings.find_child_by_attribute("Seq", "Var", dimmer.c_str());
    if (!own) return Sequence();
    OneRecord command;
    pugi::xml_node record = command.record();
    // Every other Seq belongs to the settings' own list, so they are all left out here; the
    // children of the one whose Var matches are added afterwards.
    for (pugi::xml_node child : settings.children())
        if (std::string(child.name()) != "Seq") record.append_copy(child);
    appendChildren(record, own);
    return command.sequence();
}

} // namespace pupitre
