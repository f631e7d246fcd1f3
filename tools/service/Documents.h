#pragma once

#include "Answer.h"
#include "DevicePorts.h"
#include "Storage.h"

#include <pugixml.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <string>

namespace pupitre::service {

// A document read from the store; `failedFile` names the file when it could not be read.
struct Loaded {
    pugi::xml_document document;
    std::string failedFile;
    std::string error;
    bool ok() const { return failedFile.empty(); }
    pugi::xml_node root() const { return document.document_element(); }
};

// The service's documents over its store: the catalogue, the ports file and each member's.
// Every path handed to it is relative and follows the file-list rule. Documents are read
// afresh at each request, or answered from a cache keyed by the store's tag of the file, so a
// fixed file is picked up at the next request without a restart; they are written whole.
class Documents {
public:
    explicit Documents(Storage& storage);

    // With device placeholders resolved: what the panel receives.
    Loaded load(const std::string& path);
    // A missing file reads as an empty document with the given root element.
    Loaded loadOrEmpty(const std::string& path, const char* rootName);
    // As stored, placeholders kept: the form a change request edits and writes back.
    Loaded loadStored(const std::string& path);
    // Bytes already read, as stored (placeholders kept).
    static Loaded parseStored(const std::string& path, const std::string& bytes);
    // A reader never sees half a document.
    bool save(const std::string& path, const pugi::xml_document& document, std::string& error);
    // A change that leaves the bytes as they are writes nothing (no new revision, no sync).
    bool saveBytes(const std::string& path, const std::string& bytes, std::string& error);

    // The answer that serves a document as it is (placeholders resolved), or the server error
    // naming it. An unchanged document (same tag, and the same ports file when it names
    // devices) is answered from the bytes formed the last time, without parsing it again.
    Answer answer(const std::string& path);

    std::optional<std::string> readBytes(const std::string& path) { return storage_.read(path); }
    bool exists(const std::string& path) { return storage_.exists(path); }
    Storage& storage() { return storage_; }

    // The text a document is stored as: declaration, then two-space indents.
    static std::string storedText(const pugi::xml_document& document);

    static constexpr const char* PortsFile = "homesim-ports.json";
    // Past this, the formed answers are all dropped and the cache fills anew.
    static constexpr std::size_t MaxCachedBytes = 64 << 20;

private:
    struct Formed {
        std::string tag;
        std::string portsTag; // with placeholders: the ports file's tag they were resolved with
        bool placeholders = false;
        std::shared_ptr<const std::string> body;
    };
    Loaded parse(const std::string& path, bool resolvePlaceholders);
    void remember(const std::string& path, Formed formed);
    std::string portsTag();

    Storage& storage_;
    DevicePorts ports_;
    std::mutex formedMutex_;
    std::unordered_map<std::string, Formed> formed_;
    std::size_t formedBytes_ = 0;
};

} // namespace pupitre::service
