#pragma once

#include "ApiReply.h"

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace pupitre::service {

// The JSON form of one element of the member's documents, and back. A child holding text
// only is a member "Name": "text"; an attribute is "@Name"; a child with attributes or
// children of its own is an array "Name": [ {…} ] in document order, its own text "#text".
// Values are strings. Reading back follows the members' order, so what was read is written
// the same.
class RecordJson {
public:
    static Json toJson(pugi::xml_node element);
    // Builds the element's attributes and children from `record` (the element starts empty).
    // On a refusal, gives the path of the field at fault ("Seq[2].Ps") and the catalogue key.
    struct Fault {
        std::string field;
        std::string key;
    };
    static std::optional<Fault> fill(pugi::xml_node element, const Json& record, const std::string& path = "");

    // An element or attribute name the documents may hold.
    static bool isName(const std::string& name);
    // The dotted path of a field below a record's path, as faults name it.
    static std::string fieldPath(const std::string& path, const std::string& name);
    // The nesting a record may have, and the members in all.
    static constexpr int MaxDepth = 6;
    static constexpr std::size_t MaxMembers = 4000;

private:
    static std::optional<Fault> fillObject(pugi::xml_node element, const Json& record, const std::string& path, int depth,
                                           std::size_t& members);
};

} // namespace pupitre::service
