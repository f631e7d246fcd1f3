/*
 * Finds, checks and rewrites the records of the home's XML documents, guided by a HomeKind that
 * tells the document, the element and the key fields. Writing takes two steps: build turns JSON
 * into a node of a scratch document and checks it, throwing ApiRefusal at the first fault, then
 * place copies that node into the real document and reports the change. Deletion and the listing
 * of references share referring, which searches by XPath, and recordKind, which tells what record
 * a hit is. The member kept_ carries the replaced record's values from build to check, so one
 * object handles one build at a time.
 */
#include "HomeRecords.h"

#include "TerminalPin.h"

#include "ApiMessages.h"
#include "RecordJson.h"
#include "XmlText.h"

#include <algorithm>
#include <set>

namespace pupitre::service {

namespace {

// An attribute rules the element out, since it would be lost if the element were told as a plain
// string. An empty element counts as text.
bool textOnly(pugi::xml_node node) {
    if (node.first_attribute()) return false;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) return false;
    return true;
}

// Takes its arguments in another order than ApiRefusal's members. Callers here pass 404 together
// with ApiKeys::Unknown, for a value that names nothing suitable, and leave 400 for the rest.
[[noreturn]] void refuse(const std::string& field, const std::string& key, int status = 400) {
    throw ApiRefusal{status, key, field};
}

bool isNumber(const std::string& text) { return FieldRules::isNumber(text); }

} // namespace

std::string HomeRecords::documentOf(const HomeKind& kind, const std::string& room) {
    return kind.perRoom ? Member::roomFolder(room) + kind.document : kind.document;
}

pugi::xml_node HomeRecords::root(const HomeKind& kind, const std::string& room) {
    return documents_.get(documentOf(kind, room), kind.root).document_element();
}

std::vector<pugi::xml_node> HomeRecords::records(const HomeKind& kind, const std::string& room) {
    std::vector<pugi::xml_node> found;
    pugi::xml_node top = root(kind, room);
    if (kind.group.empty()) {
        for (pugi::xml_node record : top.children(kind.record.c_str())) found.push_back(record);
        return found;
    }
    // Grouped records sit one level deeper and come out group by group; one placed directly under
    // the root is not seen.
    for (pugi::xml_node group : top.children(kind.group.c_str()))
        for (pugi::xml_node record : group.children(kind.record.c_str())) found.push_back(record);
    return found;
}

// The + 1 steps over the "@". A missing attribute reads as "", so absent and blank are the same to
// callers, such as the required-key test in build.
std::string HomeRecords::fieldOf(pugi::xml_node record, const std::string& field) {
    if (field[0] == '@') return record.attribute(field.c_str() + 1).value();
    return XmlText::child(record, field.c_str());
}

void HomeRecords::setField(pugi::xml_node record, const std::string& field, const std::string& value) {
    if (field[0] != '@') return XmlText::setChild(record, field.c_str(), value);
    pugi::xml_attribute attribute = record.attribute(field.c_str() + 1);
    // A new attribute goes in front of the others, while one already there keeps its position.
    if (!attribute) attribute = record.prepend_attribute(field.c_str() + 1);
    attribute.set_value(value.c_str());
}

// Joins the values in the order of kind.key, so 3 and 12 give "3,12". Keys are compared as text:
// "03" and "3" are different records.
std::string HomeRecords::keyOf(const HomeKind& kind, pugi::xml_node record) {
    std::string key;
    for (const std::string& field : kind.key) key += (key.empty() ? "" : ",") + fieldOf(record, field);
    return key;
}

// Scans in document order and stops at the first match, so a later record with the same key is not
// reached. Without a match the node is null, which pugixml reads as empty text rather than
// failing.
pugi::xml_node HomeRecords::find(const HomeKind& kind, const std::string& room, const std::string& key) {
    for (pugi::xml_node record : records(kind, room))
        if (keyOf(kind, record) == key) return record;
    return {};
}

Json HomeRecords::toJson(const HomeKind& kind, pugi::xml_node record) {
    Json out = Json::object();
    // The group's value is not in the record element but on its parent. It is added here so that
    // the JSON can be given back to build, which takes it out again.
    if (!kind.group.empty()) out[kind.groupAttribute] = record.parent().attribute(kind.groupAttribute.c_str()).value();
    Json fields = RecordJson::toJson(record);
    for (auto& [name, value] : fields.items()) out[name] = value;
    if (kind.name == "terminals") TerminalPin::hide(out);
    return out;
}

// Counts on from the highest number instead of filling gaps: keys 1, 2 and 7 give "8", and no
// records give "1". Keys that are not numbers are passed over, which also keeps them away from
// stoll.
std::string HomeRecords::nextKey(const HomeKind& kind, const std::string& room) {
    long long highest = 0;
    for (pugi::xml_node record : records(kind, room)) {
        std::string key = keyOf(kind, record);
        if (isNumber(key)) highest = std::max(highest, std::stoll(key));
    }
    return std::to_string(highest + 1);
}

// Works on `scratch` only, so a refusal at any step leaves the home's documents as they were. The
// returned node belongs to `scratch` and lives no longer than it does.
pugi::xml_node HomeRecords::build(const HomeKind& kind, const std::string& room, const Json& record,
                                  pugi::xml_document& scratch, std::string& group, pugi::xml_node existing) {
    if (!record.is_object()) refuse("", ApiKeys::Json);
    // Emptied first, or values kept for an earlier build would excuse faults in this one.
    kept_.clear();
    if (existing) collect(existing, "", kept_);
    Json fields = record;
    if (!kind.group.empty()) {
        if (!fields.contains(kind.groupAttribute)) refuse(kind.groupAttribute, ApiKeys::Required);
        if (!fields[kind.groupAttribute].is_string()) refuse(kind.groupAttribute, ApiKeys::Text);
        group = fields[kind.groupAttribute].get<std::string>();
        // The group is an attribute of the parent element, so it must go before fill, which would
        // otherwise write it as a child of the record.
        fields.erase(kind.groupAttribute);
    }
    pugi::xml_node node = scratch.append_child(kind.record.c_str());
    if (auto fault = RecordJson::fill(node, fields)) refuse(fault->field, fault->key);
    // Runs before keyOf, so that ownKey is made of filled fields only.
    for (const std::string& field : kind.key)
        if (fieldOf(node, field).empty()) refuse(field, ApiKeys::Required);
    std::string ownKey = keyOf(kind, node);
    // Overwrites whatever the JSON gave for the mirror, and comes before check so that the final
    // value is the one checked.
    if (!kind.mirror.empty()) setField(node, kind.mirror, ownKey);
    check(kind, room, node, "", true, ownKey);
    // Groups are rooms: the value must be the key of an existing record of the "rooms" kind,
    // because place creates a missing group element without asking.
    if (!kind.group.empty()) {
        const HomeKind* rooms = HomeKinds::find("rooms", false);
        if (!FieldRules::isKey(group) || !find(*rooms, "", group)) refuse(kind.groupAttribute, ApiKeys::Unknown, 404);
    }
    if (kind.grid != HomeKind::Grid::None) checkPlacements(kind, room, node);
    return node;
}

// Walks the record depth first and tests each attribute and text under the path that names it in a
// refusal, such as "Place[0].@Kctn". The paths must be formed exactly as in collect, or stored
// values would no longer be recognized as kept.
void HomeRecords::check(const HomeKind& kind, const std::string& room, pugi::xml_node node, const std::string& path,
                        bool top, const std::string& ownKey) {
    auto checkValue = [&](const std::string& field, const std::string& value, const std::string& at) {
        // Path and value must both match. With "Place[1].@Kctn=5" stored, a 5 sent in Place[0] is
        // checked like a new value.
        bool kept = kept_.count(at + "=" + value) != 0;
        if (auto refusal = FieldRules::check(field, value, kind.grid, resolves_, kept)) refuse(at, *refusal);
        // A reference kept as it was stored is the member's business (a sequence step holds
        // the whole command, its action key only tells where it came from).
        if (!kept) checkReference(kind, room, field, value, at, ownKey);
    };
    for (pugi::xml_attribute attribute : node.attributes()) {
        std::string field = std::string("@") + attribute.name();
        checkValue(field, attribute.value(), RecordJson::fieldPath(path, field));
    }
    std::map<std::string, int> seen;
    for (pugi::xml_node child : node.children()) {
        // Text beside attributes or child elements is checked here as "#text"; the text of a plain
        // text element was already checked by the caller one level up.
        if (child.type() == pugi::node_pcdata && !textOnly(node)) checkValue("#text", child.value(), RecordJson::fieldPath(path, "#text"));
        if (child.type() != pugi::node_element) continue;
        std::string name = child.name();
        int index = seen[name]++;
        if (textOnly(child)) {
            // A lone text child is called by its bare name, repeated ones by "name[0]", "name[1]".
            // A child with attributes or elements gets an index even when it is alone.
            bool single = !child.previous_sibling(child.name()) && !child.next_sibling(child.name());
            checkValue(name, child.text().get(), RecordJson::fieldPath(path, single ? name : name + "[" + std::to_string(index) + "]"));
            continue;
        }
        check(kind, room, child, RecordJson::fieldPath(path, name + "[" + std::to_string(index) + "]"), false, ownKey);
    }
}

// Mirrors the walk of check and changes together with it: same order, same indexes, same use of
// "#text".
void HomeRecords::collect(pugi::xml_node node, const std::string& path, std::set<std::string>& values) {
    for (pugi::xml_attribute attribute : node.attributes())
        values.insert(RecordJson::fieldPath(path, std::string("@") + attribute.name()) + "=" + attribute.value());
    std::map<std::string, int> seen;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata && !textOnly(node)) values.insert(RecordJson::fieldPath(path, "#text") + "=" + child.value());
        if (child.type() != pugi::node_element) continue;
        std::string name = child.name();
        int index = seen[name]++;
        if (textOnly(child)) {
            bool single = !child.previous_sibling(child.name()) && !child.next_sibling(child.name());
            values.insert(RecordJson::fieldPath(path, single ? name : name + "[" + std::to_string(index) + "]") + "=" + child.text().get());
            continue;
        }
        collect(child, RecordJson::fieldPath(path, name + "[" + std::to_string(index) + "]"), values);
    }
}

void HomeRecords::checkReference(const HomeKind& kind, const std::string& room, const std::string& field,
                                 const std::string& value, const std::string& path, const std::string& ownKey) {
    // An empty value or "0" stands for no reference.
    if (value.empty() || value == "0") return;
    // Skins have no record to look up; their existence is that of their skin.xml.
    if (field == "KSkin") {
        if (!documents_.has("skins/" + value + "/skin.xml")) refuse(path, ApiKeys::Unknown, 404);
        return;
    }
    for (const HomeKind& target : HomeKinds::all()) {
        if (std::count(target.referencedBy.begin(), target.referencedBy.end(), field) == 0) continue;
        // An action based on itself, or paired with itself.
        if (&target == &kind && value == ownKey) return;
        // A record outside the rooms has no room in which to look up a per-room key, so the value
        // is accepted unchecked.
        if (target.perRoom && !kind.perRoom) return;
        if (!find(target, room, value)) refuse(path, ApiKeys::Unknown, 404);
        // The first kind that lists the field decides; later kinds are not tried.
        return;
    }
}

void HomeRecords::checkPlacements(const HomeKind& kind, const std::string& room, pugi::xml_node record) {
    const HomeKind* actions = HomeKinds::find("actions", false);
    // Two separate rules: a cell of a page holds one action, and an action appears once on a page.
    // Action 5 may stand on pages 1 and 2, but not in two cells of page 1.
    std::set<std::pair<std::string, std::string>> cells, placed;
    int index = 0;
    for (pugi::xml_node place : record.children("Place")) {
        std::string at = "Place[" + std::to_string(index++) + "]";
        std::string action = place.attribute("Kctn").value();
        std::string page = place.attribute("Page").value();
        std::string cell = place.attribute("PsMtrc").value();
        if (action.empty()) refuse(at + ".@Kctn", ApiKeys::Required);
        if (page.empty()) refuse(at + ".@Page", ApiKeys::Required);
        if (cell.empty()) refuse(at + ".@PsMtrc", ApiKeys::Required);
        if (!cells.insert({page, cell}).second) refuse(at + ".@PsMtrc", ApiKeys::CellTaken);
        if (!placed.insert({action, page}).second) refuse(at + ".@Kctn", ApiKeys::Duplicate);
        pugi::xml_node described = find(*actions, room, action);
        // The per-equipment pages show that equipment's actions only.
        if (kind.grid == HomeKind::Grid::Remote &&
            XmlText::child(described, "KMtrl") != std::string(record.attribute("KMtrl").value()))
            refuse(at + ".@Kctn", ApiKeys::Unknown, 404);
    }
}

// Returns the copy in the real document, not `built`. After the call `existing` is a dead handle
// and must not be used.
pugi::xml_node HomeRecords::place(const HomeKind& kind, const std::string& room, pugi::xml_node built,
                                  const std::string& group, pugi::xml_node existing) {
    pugi::xml_node parent = root(kind, room);
    if (!kind.group.empty()) {
        pugi::xml_node holder = XmlText::withAttribute(parent, kind.group.c_str(), kind.groupAttribute.c_str(), group);
        // The first record of a group brings the group element with it.
        if (!holder) {
            holder = parent.append_child(kind.group.c_str());
            holder.append_attribute(kind.groupAttribute.c_str()).set_value(group.c_str());
        }
        parent = holder;
    }
    pugi::xml_node placed;
    if (existing && existing.parent() == parent) {
        // Inserting before the old record and only then removing it keeps the position in the
        // document; the old node has to be there to mark the spot.
        placed = parent.insert_copy_before(built, existing);
        parent.remove_child(existing);
    } else {
        // The record changed groups: it leaves the old one and goes to the end of the new one.
        if (existing) existing.parent().remove_child(existing);
        placed = parent.append_copy(built);
    }
    documents_.changed(documentOf(kind, room));
    return placed;
}

// A room record is looked for in its own room's documents only, since the same key in another room
// is another record. A home-level record can be referred to from the rooms as well, so the home's
// documents are gone through.
std::vector<std::string> HomeRecords::searchedDocuments(const HomeKind& kind, const std::string& room) {
    std::vector<std::string> documents;
    if (kind.perRoom) {
        for (const auto& [document, rootName] : HomeKinds::roomDocuments()) documents.push_back(Member::roomFolder(room) + document);
        documents.push_back(Member::roomFolder(room) + "futronixScenes.xml");
        documents.push_back(Member::roomFolder(room) + "futronixGen.xml");
        return documents;
    }
    for (const std::string& document : documents_.homeDocuments())
        if (document != "profil.xml" && document != "messages.xml") documents.push_back(document);
    return documents;
}

std::vector<HomeRecords::Found> HomeRecords::referring(const HomeKind& kind, const std::string& room,
                                                       const std::string& key) {
    std::vector<Found> found;
    // Without fields the query would be empty, which is not valid XPath.
    if (kind.referencedBy.empty()) return found;
    std::string home = documentOf(kind, room);
    pugi::xml_node self = find(kind, room, key);
    pugi::xpath_variable_set variables;
    // Binding the key as a variable spares quoting it inside the expression.
    variables.set("k", key.c_str());
    std::string query;
    for (const std::string& field : kind.referencedBy)
        query += (query.empty() ? "" : " | ") + std::string("//*[") + field + " = $k]";
    pugi::xpath_query search(query.c_str(), &variables);
    for (const std::string& document : searchedDocuments(kind, room)) {
        if (!documents_.has(document)) continue;
        pugi::xml_document& xml = documents_.get(document, "Document");
        for (const pugi::xpath_node& hit : search.evaluate_node_set(xml)) {
            pugi::xml_node node = hit.node();
            // A record naming itself is no obstacle to its own removal. Elements nested inside it
            // are still reported.
            if (document == home && node == self) continue;
            found.push_back({document, node});
        }
    }
    return found;
}

// Needs the right element name, document and depth; the name alone could also be that of a nested
// element. `room` is written for per-room kinds only, so callers start with an empty string.
const HomeKind* HomeRecords::recordKind(const std::string& document, pugi::xml_node node, std::string& room) {
    for (const HomeKind& kind : HomeKinds::all()) {
        if (node.name() != kind.record) continue;
        if (kind.perRoom) {
            std::string prefix = "salles/";
            std::string suffix = "/" + kind.document;
            // The size test demands at least one character between prefix and suffix.
            // "salles/1/activites.xml" has 22 characters, less 7 and 14 leaves "1".
            if (document.size() <= prefix.size() + suffix.size() || document.compare(0, prefix.size(), prefix) != 0 ||
                document.compare(document.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            room = document.substr(prefix.size(), document.size() - prefix.size() - suffix.size());
        } else if (document != kind.document) {
            continue;
        }
        // An ungrouped record is a child of the root element, hence two steps below the document
        // node.
        bool inPlace = kind.group.empty() ? node.parent().parent() == node.root()
                                          : std::string(node.parent().name()) == kind.group;
        if (inPlace) return &kind;
    }
    return nullptr;
}

std::vector<HomeRecords::Reference> HomeRecords::referencesTo(const HomeKind& kind, const std::string& room,
                                                              const std::string& key) {
    std::vector<Reference> references;
    for (const Found& found : referring(kind, room, key)) {
        Reference reference{found.document, found.node.name(), "", ""};
        // A step of a sequence is told by the record that holds it.
        std::string recordRoom;
        // Starts at the hit itself and climbs to the nearest record. If none is met, kind and key
        // stay empty and only document and element are told.
        for (pugi::xml_node holder = found.node; holder; holder = holder.parent()) {
            if (const HomeKind* owner = recordKind(found.document, holder, recordRoom)) {
                reference.kind = owner->perRoom ? "rooms/" + recordRoom + "/" + owner->name : owner->name;
                reference.key = keyOf(*owner, holder);
                break;
            }
        }
        references.push_back(std::move(reference));
    }
    return references;
}

void HomeRecords::remove(const HomeKind& kind, const std::string& room, const std::string& key) {
    removeCascading(kind, room, key, 0);
}

void HomeRecords::removeCascading(const HomeKind& kind, const std::string& room, const std::string& key, int depth) {
    constexpr int MaxDepth = 6;
    // What refers to it goes first, one element at a time: a record among it takes what
    // refers to that record along.
    for (int round = 0; round < 100000; ++round) {
        // Searched anew in each round because a removal can take several hits along, leaving the
        // earlier handles dead.
        std::vector<Found> found = referring(kind, room, key);
        if (found.empty()) break;
        Found& first = found.front();
        std::string recordRoom;
        pugi::xml_node innerRecord = first.node;
        const HomeKind* inner = recordKind(first.document, innerRecord, recordRoom);
        if (!inner) {
            // The hit may be an element around records, such as a group. Its first record is then
            // removed with its own references; a group of two takes two rounds and disappears with
            // the second.
            innerRecord = first.node.find_node([&](pugi::xml_node candidate) {
                std::string candidateRoom;
                return recordKind(first.document, candidate, candidateRoom) != nullptr;
            });
            if (innerRecord) inner = recordKind(first.document, innerRecord, recordRoom);
        }
        // A hit with this same kind and key would recurse into the removal already under way, so
        // it is dropped directly. So is a hit at depth 6, without following what refers to it.
        if (inner && depth < MaxDepth && !(inner == &kind && keyOf(*inner, innerRecord) == key)) {
            removeCascading(*inner, recordRoom, keyOf(*inner, innerRecord), depth + 1);
            continue;
        }
        first.node.parent().remove_child(first.node);
        documents_.changed(first.document);
    }
    // Looked up only now, since the rounds above may have removed it already.
    pugi::xml_node record = find(kind, room, key);
    if (!record) return;
    pugi::xml_node parent = record.parent();
    parent.remove_child(record);
    // An equipment group left empty goes with its last record.
    if (!kind.group.empty() && !parent.child(kind.record.c_str())) parent.parent().remove_child(parent);
    documents_.changed(documentOf(kind, room));
}

} // namespace pupitre::service
