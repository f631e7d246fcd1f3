#pragma once

#include "DevicePorts.h"

#include <QString>
#include <pugixml.hpp>

#include <optional>
#include <string>

namespace pupitre::service {

// A document read from the data folder; `failedFile` names the file when it could not be read.
struct Loaded {
    pugi::xml_document document;
    std::string failedFile;
    std::string error;
    bool ok() const { return failedFile.empty(); }
    pugi::xml_node root() const { return document.document_element(); }
};

// The service's data folder: the catalogue, the ports file and one folder per member. Every
// path handed to it is relative and follows the file-list rule. Documents are read afresh at
// each request (so a fixed file is picked up without a restart) and written atomically.
class DataFolder {
public:
    explicit DataFolder(QString root);

    // With device placeholders resolved: what the panel receives.
    Loaded load(const std::string& path);
    // A missing file reads as an empty document with the given root element.
    Loaded loadOrEmpty(const std::string& path, const char* rootName);
    // As stored, placeholders kept: the form a change request edits and writes back.
    Loaded loadStored(const std::string& path);
    // Temp file + rename: a reader never sees half a document.
    bool save(const std::string& path, const pugi::xml_document& document, std::string& error);
    bool saveBytes(const std::string& path, const std::string& bytes, std::string& error);

    std::optional<std::string> readBytes(const std::string& path) const;
    bool exists(const std::string& path) const;
    QString absolute(const std::string& path) const;
    const QString& root() const { return root_; }

private:
    Loaded parse(const std::string& path, bool resolvePlaceholders);

    QString root_;
    DevicePorts ports_;
};

} // namespace pupitre::service
