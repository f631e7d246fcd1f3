#pragma once

#include "platform/XmlDocument.h"

#include <pugixml.hpp>

#include <string>

namespace pupitre {

// The outcome of one configuration read: a parsed document, or a failure (network error, HTTP
// error, missing local file, an answer that is not well-formed XML).
struct ServiceAnswer {
    bool ok = false;
    XmlDocument document;
    std::string error;

    // An answer whose root holds a `Msg` element carries no data: its text is a catalogue key.
    bool hasMsg() const { return ok && document && document->document_element().child("Msg"); }
    std::string msgKey() const { return hasMsg() ? document->document_element().child_value("Msg") : ""; }
    pugi::xml_node root() const { return document ? document->document_element() : pugi::xml_node(); }
};

} // namespace pupitre
