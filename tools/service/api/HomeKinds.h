#pragma once

#include <string>
#include <vector>

namespace pupitre::service {

// What the JSON API edits: each kind is one repeated element of one of the documents the panel
// reads ("Salle" of "salles.xml", "Mtrl" of "materiel.xml"…), named by its key fields.
struct HomeKind {
    std::string name;     // "equipment", the route
    bool perRoom = false; // a document of each room ("salles/<KSalle>/…")
    std::string document; // relative to the member's folder or to the room's
    std::string root;     // the document's root element
    std::string record;   // the element of one record
    // The fields that make the key: a child ("KElement") or an attribute ("@KMtrl").
    std::vector<std::string> key;
    // An attribute kept equal to the (single) key field, when the document has both.
    std::string mirror;
    // Records grouped under elements of the root (equipment under "Salle KSll=…"): the group's
    // element and attribute, given in the record's JSON as a field of that name.
    std::string group;
    std::string groupAttribute;
    // Placements on a grid ("Place" children with @PsMtrc).
    enum class Grid { None, Remote, Fine } grid = Grid::None;
    // Records that other kinds point at through fields of these names (references).
    std::vector<std::string> referencedBy;
    // The field of the target kind's records that a reference names (its key field, as a child).
    bool numbered() const { return key.size() == 1; }
};

class HomeKinds {
public:
    static const std::vector<HomeKind>& all();
    static const HomeKind* find(const std::string& name, bool perRoom);
    // The documents of every new room, empty: file and root element.
    static const std::vector<std::pair<std::string, std::string>>& roomDocuments();
    // The member-level documents the home is made of (besides the room ones and the skins).
    static const std::vector<std::string>& memberDocuments();
};

} // namespace pupitre::service
