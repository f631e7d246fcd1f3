/*
 * Loads, serves and saves XML documents over the store. load() passes the bytes through the device
 * ports before parsing, while loadStored() parses them as they are. answer() goes the same way as
 * load() but keeps the serialized result by path, and reuses it while the tags of the document
 * and, where needed, of the ports file still match. The cache map and its byte count change
 * together under formedMutex_.
 */
#include "Documents.h"

#include "FileListRule.h"

#include <sstream>

namespace pupitre::service {

Documents::Documents(Storage& storage) : storage_(storage), ports_(storage, PortsFile) {}

namespace {

// The path must not be empty, since Loaded::ok() judges by failedFile alone.
Loaded failed(const std::string& path, std::string error) {
    Loaded loaded;
    loaded.failedFile = path;
    loaded.error = std::move(error);
    return loaded;
}

} // namespace

// The path serves only to name the file in an error. load_buffer copies the text, so the caller's
// string may go away afterwards.
Loaded Documents::parseStored(const std::string& path, const std::string& text) {
    Loaded loaded;
    pugi::xml_parse_result result = loaded.document.load_buffer(text.data(), text.size(),
                                                                pugi::parse_default, pugi::encoding_utf8);
    if (!result) return failed(path, std::string("malformed document: ") + result.description());
    if (!loaded.document.document_element()) return failed(path, "no root element");
    return loaded;
}

Loaded Documents::parse(const std::string& path, bool resolvePlaceholders) {
    std::optional<std::string> bytes = readBytes(path);
    if (!bytes) return failed(path, "cannot read");
    if (!resolvePlaceholders) return parseStored(path, *bytes);
    DevicePorts::Resolved resolved = ports_.resolve(*bytes);
    if (!resolved.error.empty()) return failed(path, resolved.error);
    return parseStored(path, resolved.text);
}

Loaded Documents::load(const std::string& path) { return parse(path, true); }

Loaded Documents::loadStored(const std::string& path) { return parse(path, false); }

std::string Documents::portsTag() {
    std::optional<Storage::Version> ports = storage_.readVersion(PortsFile, {});
    return ports ? ports->tag : std::string();
}

Answer Documents::answer(const std::string& path) {
    // The entry is copied out so that the lock is not held during store reads, parsing or
    // formatting. Its body is shared, so the copy stays usable if another thread empties the cache
    // meanwhile.
    std::optional<Formed> known;
    {
        std::lock_guard lock(formedMutex_);
        auto found = formed_.find(path);
        if (found != formed_.end()) known = found->second;
    }
    std::optional<Storage::Version> version = storage_.readVersion(path, known ? known->tag : std::string());
    if (!version) return Answer::serverError(path, "cannot read");
    // No bytes means the known tag still holds. That is enough for a document without
    // placeholders; one with them also needs the ports tag it was formed with.
    if (!version->bytes && known && (!known->placeholders || portsTag() == known->portsTag))
        return Answer::shared("text/xml; charset=utf-8", known->body);
    if (!version->bytes) version = storage_.readVersion(path, {}); // the ports file changed
    if (!version || !version->bytes) return Answer::serverError(path, "cannot read");

    Formed formed;
    formed.tag = version->tag;
    formed.placeholders = version->bytes->find("{{") != std::string::npos;
    if (formed.placeholders) formed.portsTag = portsTag(); // before resolving: a later change shows
    DevicePorts::Resolved resolved = ports_.resolve(*version->bytes);
    if (!resolved.error.empty()) return Answer::serverError(path, resolved.error);
    Loaded loaded = parseStored(path, resolved.text);
    if (!loaded.ok()) return Answer::serverError(loaded.failedFile, loaded.error);
    Answer answer = Answer::document(loaded.document);
    // Without a tag a later change could not be noticed, so such an answer is not kept. The size
    // limit is 64 MiB / 8 = 8 MiB, which keeps one large document from filling the cache and
    // ensures that a body fits once remember() has emptied it.
    bool cacheable = !formed.tag.empty() && (!formed.placeholders || !formed.portsTag.empty()) &&
                     answer.body.size() <= MaxCachedBytes / 8;
    if (!cacheable) return answer;
    formed.body = std::make_shared<const std::string>(std::move(answer.body));
    answer.body.clear();
    answer.sharedBody = formed.body;
    remember(path, std::move(formed));
    return answer;
}

// Two requests may form the same path at once, so an existing entry is taken out first, with its
// size. emplace would otherwise keep the old entry while the byte count grew.
void Documents::remember(const std::string& path, Formed formed) {
    std::lock_guard lock(formedMutex_);
    auto found = formed_.find(path);
    if (found != formed_.end()) {
        formedBytes_ -= found->second.body->size();
        formed_.erase(found);
    }
    if (formedBytes_ + formed.body->size() > MaxCachedBytes) {
        formed_.clear();
        formedBytes_ = 0;
    }
    // Counted before the move below, which empties formed.body.
    formedBytes_ += formed.body->size();
    formed_.emplace(path, std::move(formed));
}

// An unsafe path reads as empty without reaching the store. A file that exists but is malformed
// still gives an error, not an empty document.
Loaded Documents::loadOrEmpty(const std::string& path, const char* rootName) {
    if (!FileListRule::isSafeRelativePath(path) || !exists(path)) {
        Loaded empty;
        empty.document.append_child(rootName);
        return empty;
    }
    return load(path);
}

std::string Documents::storedText(const pugi::xml_document& document) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The declaration is written by hand above, so pugixml is told not to add its own.
    document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

bool Documents::saveBytes(const std::string& path, const std::string& bytes, std::string& error) {
    // A file that cannot be read counts as different and is written, even when the new bytes are
    // empty.
    std::optional<std::string> stored = storage_.read(path);
    if (stored && *stored == bytes) return true;
    return storage_.write(path, bytes, error);
}

bool Documents::save(const std::string& path, const pugi::xml_document& document, std::string& error) {
    return saveBytes(path, storedText(document), error);
}

} // namespace pupitre::service
