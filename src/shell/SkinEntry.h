#pragma once

#include "shell/Globals.h"

#include <string>

namespace pupitre {

// A skin name's entry of the skin description, read without making an element (layouts that
// need sizes before their buttons exist).
class SkinEntry {
public:
    // The entry under the platform's `PlateForme`; empty when the skin has none of that name.
    static pugi::xml_node of(const XmlDocument& skin, const std::string& name);
    static double width(const XmlDocument& skin, const std::string& name);
    static double height(const XmlDocument& skin, const std::string& name);
};

} // namespace pupitre
