#pragma once

#include "platform/Platform.h"
#include "platform/XmlDocument.h"

#include <pugixml.hpp>

#include <string>

namespace pupitre {

// The XML files and the trace file of the private storage.
class LocalFiles {
public:
    explicit LocalFiles(Platform& platform) : platform_(platform) {}

    bool existeFichier(const std::string& name) const;
    void ecritureFichier(const std::string& name, const pugi::xml_document& document);
    // The file parsed as XML; empty when missing or malformed.
    XmlDocument lectureFichier(const std::string& name) const;
    void ecritureLogs(const std::string& text);

private:
    Platform& platform_;
};

} // namespace pupitre
