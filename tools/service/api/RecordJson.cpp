/*
 * Converts between XML elements and JSON: attributes become "@name", text beside other content
 * "#text", a lone text child a string, and other children arrays. fill goes the other way, stops
 * at the first fault and returns its path. The element may then be partly filled, so it should be
 * one the caller can discard.
 */
#include "RecordJson.h"

#include "ApiMessages.h"

namespace pupitre::service {

namespace {

bool holdsTextOnly(pugi::xml_node node) {
    if (node.first_attribute()) return false;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) return false;
    return true;
}

} // namespace

std::string RecordJson::fieldPath(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "." + name;
}

// Letters are plain ASCII and a digit, "-" or "." cannot come first: "a-1" passes, "1a" does not.
bool RecordJson::isName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
    return true;
}

Json RecordJson::toJson(pugi::xml_node element) {
    Json out = Json::object();
    for (pugi::xml_attribute attribute : element.attributes())
        out[std::string("@") + attribute.name()] = attribute.value();
    if (!holdsTextOnly(element)) {
        std::string text;
        // Pieces of text are joined, so their position between child elements is not kept.
        for (pugi::xml_node child : element.children())
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
        if (!text.empty()) out["#text"] = text;
    }
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.name();
        bool textOnly = holdsTextOnly(child);
        // A structured child is put in an array even when alone, so readers find the same shape
        // for one or many. If one of several same-named children is structured, strings and
        // objects share the array.
        bool single = !child.previous_sibling(child.name()) && !child.next_sibling(child.name());
        if (textOnly && single) {
            out[name] = child.text().get();
            continue;
        }
        if (!out.contains(name)) out[name] = Json::array();
        if (textOnly) out[name].push_back(child.text().get());
        else out[name].push_back(toJson(child));
    }
    return out;
}

std::optional<RecordJson::Fault> RecordJson::fill(pugi::xml_node element, const Json& record, const std::string& path) {
    // One counter goes by reference through the whole recursion, so MaxMembers limits the fields
    // of all nested objects together, not of each.
    std::size_t members = 0;
    return fillObject(element, record, path, 0, members);
}

std::optional<RecordJson::Fault> RecordJson::fillObject(pugi::xml_node element, const Json& record,
                                                        const std::string& path, int depth, std::size_t& members) {
    if (!record.is_object()) return Fault{path, ApiKeys::Invalid};
    if (depth > MaxDepth) return Fault{path, ApiKeys::Invalid};
    for (const auto& [name, value] : record.items()) {
        std::string field = fieldPath(path, name);
        if (++members > MaxMembers) return Fault{field, ApiKeys::TooLarge};
        if (name == "#text") {
            if (!value.is_string()) return Fault{field, ApiKeys::Text};
            element.append_child(pugi::node_pcdata).set_value(value.get<std::string>().c_str());
            continue;
        }
        if (name[0] == '@') {
            // An attribute can occur once on an element, so one already there is refused rather
            // than doubled.
            if (!isName(name.substr(1)) || element.attribute(name.c_str() + 1)) return Fault{field, ApiKeys::Invalid};
            if (!value.is_string()) return Fault{field, ApiKeys::Text};
            element.append_attribute(name.c_str() + 1).set_value(value.get<std::string>().c_str());
            continue;
        }
        if (!isName(name)) return Fault{field, ApiKeys::Invalid};
        if (value.is_string()) {
            element.append_child(name.c_str()).text().set(value.get<std::string>().c_str());
            continue;
        }
        // Numbers, booleans, null and an object outside an array are refused; values travel as
        // strings.
        if (!value.is_array()) return Fault{field, ApiKeys::Text};
        std::size_t index = 0;
        for (const Json& item : value) {
            std::string itemPath = field + "[" + std::to_string(index++) + "]";
            pugi::xml_node child = element.append_child(name.c_str());
            if (item.is_string()) {
                child.text().set(item.get<std::string>().c_str());
                continue;
            }
            // An item that is neither string nor object is refused at the start of this call,
            // under its indexed path. An empty array adds no element.
            if (auto fault = fillObject(child, item, itemPath, depth + 1, members)) return fault;
        }
    }
    return std::nullopt;
}

} // namespace pupitre::service
