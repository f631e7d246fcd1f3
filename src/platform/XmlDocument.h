#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <iterator>
#include <memory>

namespace pupitre {

// An XML document held whole, shared by whoever keeps it; empty until first loaded.
using XmlDocument = std::shared_ptr<pugi::xml_document>;

// How many children of that name a node has.
inline std::size_t childCount(pugi::xml_node parent, const char* name) {
    auto range = parent.children(name);
    return std::size_t(std::distance(range.begin(), range.end()));
}

} // namespace pupitre
