#pragma once

#include <pugixml.hpp>

#include <functional>
#include <string>

namespace pupitre::service {

// The small document helpers every handler shares.
class XmlText {
public:
    // UTF-8 text of a document with its declaration, as the panel reads it.
    static std::string serialize(const pugi::xml_document& document);
    // Text of a child element; "" when it is absent.
    static std::string child(pugi::xml_node node, const char* name);
    // Sets (or adds) a child element's text.
    static void setChild(pugi::xml_node node, const char* name, const std::string& text);
    // First element named `element` under `parent` whose attribute `attribute` equals `value`.
    static pugi::xml_node withAttribute(pugi::xml_node parent, const char* element, const char* attribute,
                                        const std::string& value);
    // First element named `element` under `parent` whose child `name` has the text `value`.
    static pugi::xml_node withChild(pugi::xml_node parent, const char* element, const char* name,
                                    const std::string& value);
    // Removes every `element` child of `parent` for which `keep` is false.
    static void keepOnly(pugi::xml_node parent, const char* element,
                         const std::function<bool(pugi::xml_node)>& keep);
    // A new document whose root is `rootName`.
    static pugi::xml_node newRoot(pugi::xml_document& document, const char* rootName);
};

} // namespace pupitre::service
