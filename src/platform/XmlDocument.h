#pragma once

#include <pugixml.hpp>

#include <memory>

namespace pupitre {

// An XML document held whole, shared by whoever keeps it; empty until first loaded.
using XmlDocument = std::shared_ptr<pugi::xml_document>;

} // namespace pupitre
