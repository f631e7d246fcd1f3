#include "Documents.h"

#include "FileListRule.h"

#include <sstream>

namespace pupitre::service {

Documents::Documents(Storage& storage) : storage_(storage), ports_(storage, "homesim-ports.json") {}

Loaded Documents::parse(const std::string& path, bool resolvePlaceholders) {
    Loaded loaded;
    auto fail = [&](std::string error) {
        loaded.failedFile = path;
        loaded.error = std::move(error);
        return std::move(loaded);
    };
    std::optional<std::string> bytes = readBytes(path);
    if (!bytes) return fail("cannot read");
    std::string text = std::move(*bytes);
    if (resolvePlaceholders) {
        DevicePorts::Resolved resolved = ports_.resolve(text);
        if (!resolved.error.empty()) return fail(resolved.error);
        text = std::move(resolved.text);
    }
    pugi::xml_parse_result result = loaded.document.load_buffer(text.data(), text.size(),
                                                                pugi::parse_default, pugi::encoding_utf8);
    if (!result) return fail(std::string("malformed document: ") + result.description());
    if (!loaded.document.document_element()) return fail("no root element");
    return loaded;
}

Loaded Documents::load(const std::string& path) { return parse(path, true); }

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
