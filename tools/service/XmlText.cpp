/*
 * Reads, edits and writes pugixml trees through light node handles that point into a document
 * owned by the caller. Lookups that find nothing give an empty handle or empty text instead of
 * failing, so callers test the result. A handle is good only while its node stays in the document.
 */
#include "XmlText.h"

#include <sstream>

namespace pupitre::service {

std::string XmlText::serialize(const pugi::xml_document& document) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The flag stops pugixml from adding its default declaration after the one written above; raw
    // format adds no indentation or line breaks.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

std::string XmlText::child(pugi::xml_node node, const char* name) {
    return node.child(name).text().get();
}

void XmlText::setChild(pugi::xml_node node, const char* name, const std::string& text) {
    pugi::xml_node element = node.child(name);
    if (!element) element = node.append_child(name);
    element.text().set(text.c_str());
}

pugi::xml_node XmlText::withAttribute(pugi::xml_node parent, const char* element, const char* attribute,
                                      const std::string& value) {
    // An absent attribute reads as "", so an empty `value` also matches an element without it.
    for (pugi::xml_node node : parent.children(element))
        if (value == node.attribute(attribute).value()) return node;
    return {};
}

pugi::xml_node XmlText::withChild(pugi::xml_node parent, const char* element, const char* name,
                                  const std::string& value) {
    for (pugi::xml_node node : parent.children(element))
        if (value == node.child(name).text().get()) return node;
    return {};
}

void XmlText::keepOnly(pugi::xml_node parent, const char* element,
                       const std::function<bool(pugi::xml_node)>& keep) {
    for (pugi::xml_node node = parent.child(element); node;) {
        // Taken before the removal, which destroys `node` and its link to the next sibling.
        pugi::xml_node next = node.next_sibling(element);
        if (!keep(node)) parent.remove_child(node);
        node = next;
    }
}

pugi::xml_node XmlText::newRoot(pugi::xml_document& document, const char* rootName) {
    // Drops the whole former tree, so handles into it must not be used afterwards.
    document.reset();
    return document.append_child(rootName);
}

} // namespace pupitre::service
