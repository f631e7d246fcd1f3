#pragma once

#include "ApiReply.h"
#include "FieldRules.h"
#include "HomeDocuments.h"
#include "HomeKinds.h"

#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

namespace pupitre::service {

// The records of one kind in the member's documents: finding them by key, their JSON form,
// checking a new one (field rules, references, grid placements) and finding or removing what
// refers to one.
class HomeRecords {
public:
    HomeRecords(HomeDocuments& documents, FieldRules::Resolves resolves)
        : documents_(documents), resolves_(std::move(resolves)) {}

    // The document of a kind ("salles/1/activites.xml" for a room kind).
    static std::string documentOf(const HomeKind& kind, const std::string& room);
    pugi::xml_node root(const HomeKind& kind, const std::string& room);

    std::vector<pugi::xml_node> records(const HomeKind& kind, const std::string& room);
    pugi::xml_node find(const HomeKind& kind, const std::string& room, const std::string& key);
    static std::string keyOf(const HomeKind& kind, pugi::xml_node record);
    static std::string fieldOf(pugi::xml_node record, const std::string& field);
    static void setField(pugi::xml_node record, const std::string& field, const std::string& value);
    Json toJson(const HomeKind& kind, pugi::xml_node record);
    // The next free number for a one-field key.
    std::string nextKey(const HomeKind& kind, const std::string& room);

    // Builds a record from its JSON form in `scratch` and checks it; throws ApiRefusal (400)
    // with the field at fault. `group` receives the group attribute's value (equipment's room).
    // `existing`: the record it replaces, whose stored values stay allowed as they are.
    pugi::xml_node build(const HomeKind& kind, const std::string& room, const Json& record, pugi::xml_document& scratch,
                         std::string& group, pugi::xml_node existing = {});
    // Puts a built record in place of `existing` (or at the end of its group when empty).
    pugi::xml_node place(const HomeKind& kind, const std::string& room, pugi::xml_node built, const std::string& group,
                         pugi::xml_node existing);

    struct Reference {
        std::string document;
        std::string element;
        std::string kind; // when the referring element is a record of a kind
        std::string key;
    };
    std::vector<Reference> referencesTo(const HomeKind& kind, const std::string& room, const std::string& key);
    // Removes the record and, when `cascade`, everything that refers to it (and to what goes
    // with it, a few levels deep).
    void remove(const HomeKind& kind, const std::string& room, const std::string& key);

private:
    struct Found {
        std::string document;
        pugi::xml_node node;
    };
    std::vector<Found> referring(const HomeKind& kind, const std::string& room, const std::string& key);
    std::vector<std::string> searchedDocuments(const HomeKind& kind, const std::string& room);
    void removeCascading(const HomeKind& kind, const std::string& room, const std::string& key, int depth);
    void check(const HomeKind& kind, const std::string& room, pugi::xml_node node, const std::string& path, bool top,
               const std::string& ownKey);
    void checkReference(const HomeKind& kind, const std::string& room, const std::string& field,
                        const std::string& value, const std::string& path, const std::string& ownKey);
    void checkPlacements(const HomeKind& kind, const std::string& room, pugi::xml_node record);
    // The kind and room of the record `node` of `document`, when it is one.
    const HomeKind* recordKind(const std::string& document, pugi::xml_node node, std::string& room);

    // Every "path=value" of the record being replaced.
    static void collect(pugi::xml_node node, const std::string& path, std::set<std::string>& values);

    HomeDocuments& documents_;
    FieldRules::Resolves resolves_;
    std::set<std::string> kept_;
};

} // namespace pupitre::service
