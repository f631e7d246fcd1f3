#include "Documents.h"

#include "FileListRule.h"

#include <sstream>

namespace pupitre::service {

Documents::Documents(Storage& storage) : storage_(storage), ports_(storage, "homesim-ports.json") {}

namespace {

Loaded failed(const std::string& path, std::string error) {
    Loaded loaded;
    loaded.failedFile = path;
    loaded.error = std::move(error);
    return loaded;
}

} // namespace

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

Answer Documents::answer(const std::string& path) {
    Loaded loaded = load(path);
    return loaded.ok() ? Answer::document(loaded.document) : Answer::serverError(loaded.failedFile, loaded.error);
}

Loaded Documents::loadStored(const std::string& path) { return parse(path, false); }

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
    document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

bool Documents::save(const std::string& path, const pugi::xml_document& document, std::string& error) {
    return saveBytes(path, storedText(document), error);
}

} // namespace pupitre::service
