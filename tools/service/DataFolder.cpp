#include "DataFolder.h"

#include "FileListRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sstream>

namespace pupitre::service {

DataFolder::DataFolder(QString root)
    : root_(QDir(root).absolutePath()), ports_(QDir(root_).filePath("homesim-ports.json")) {}

QString DataFolder::absolute(const std::string& path) const {
    return QDir(root_).filePath(QString::fromStdString(path));
}

bool DataFolder::exists(const std::string& path) const {
    if (!FileListRule::isSafeRelativePath(path)) return false;
    QFileInfo info(absolute(path));
    return info.isFile() && !info.isSymLink();
}

std::optional<std::string> DataFolder::readBytes(const std::string& path) const {
    if (!exists(path)) return std::nullopt;
    QFile file(absolute(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

Loaded DataFolder::parse(const std::string& path, bool resolvePlaceholders) {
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

Loaded DataFolder::load(const std::string& path) { return parse(path, true); }

Loaded DataFolder::loadStored(const std::string& path) { return parse(path, false); }

Loaded DataFolder::loadOrEmpty(const std::string& path, const char* rootName) {
    if (!FileListRule::isSafeRelativePath(path) || !QFileInfo::exists(absolute(path))) {
        Loaded empty;
        empty.document.append_child(rootName);
        return empty;
    }
    return load(path);
}

bool DataFolder::saveBytes(const std::string& path, const std::string& bytes, std::string& error) {
    if (!FileListRule::isSafeRelativePath(path)) {
        error = "unsafe path";
        return false;
    }
    QString target = absolute(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    file.write(bytes.data(), qint64(bytes.size()));
    if (!file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

bool DataFolder::save(const std::string& path, const pugi::xml_document& document, std::string& error) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return saveBytes(path, out.str(), error);
}

} // namespace pupitre::service
