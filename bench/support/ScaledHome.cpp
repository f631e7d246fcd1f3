/*
 * Multiplies a home on disk by copying its XML under shifted numeric keys. scaleHome first
 * rewrites the four catalogue files through multiply, then writes the documents of each room
 * folder again into one folder per further copy. Both paths shift keys with rekeyTree and rekey,
 * so a room's entry, the references to it and its folder name get the same new number. Files are
 * written one after the other, and the first failure stops the work with the earlier ones already
 * changed.
 */
#include "support/ScaledHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <map>
#include <sstream>
#include <string>

namespace pupitre::bench {

namespace {

enum class Kind { Room, Equipment, Action };

// Copy 0 keeps its keys, and an empty or non-numeric key stays as it is in every copy. Otherwise
// the copy number shifts it: room 3 in copy 2 becomes 2003, action 150 becomes 200150.
std::string rekey(const std::string& key, Kind kind, int copy) {
    if (copy == 0 || key.empty() || key.find_first_not_of("0123456789") != std::string::npos) return key;
    // Copies stay apart only while the original keys are below the step: an original room 1001
    // would meet copy 1 of room 1.
    long long step = kind == Kind::Action ? 100000 : 1000;
    return std::to_string(std::stoll(key) + step * copy);
}

// The names under which the demo's documents name a room, an equipment or an action.
const std::map<std::string, Kind>& keyNames() {
    static const std::map<std::string, Kind> names = {
        {"KSll", Kind::Room},       {"KSalle", Kind::Room},    {"KMtrl", Kind::Equipment},
        {"KMateriel", Kind::Equipment}, {"Kctn", Kind::Action}, {"Lnnff", Kind::Action}};
    return names;
}

// Re-keys every attribute and every text-only element of `node` whose name is a key name.
void rekeyTree(pugi::xml_node node, int copy, bool roomsByElement) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        auto found = keyNames().find(attribute.name());
        if (found != keyNames().end())
            attribute.set_value(rekey(attribute.value(), found->second, copy).c_str());
    }
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.name();
        auto found = keyNames().find(name);
        bool room = roomsByElement && name == "KElement";
        // `found` may be end() when only `room` holds, so the kind is chosen by testing `room`
        // first.
        if ((found != keyNames().end() || room) && child.first_child() && child.first_child() == child.last_child() &&
            child.first_child().type() == pugi::node_pcdata)
            child.text().set(rekey(child.text().get(), room ? Kind::Room : found->second, copy).c_str());
        else rekeyTree(child, copy, roomsByElement);
    }
}

bool load(const QString& path, pugi::xml_document& document, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path;
        return false;
    }
    QByteArray bytes = file.readAll();
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size()))) {
        error = "malformed " + path;
        return false;
    }
    return true;
}

bool save(const QString& path, const pugi::xml_document& document, QString& error) {
    std::ostringstream out;
    // The declaration is written by hand and pugixml's own is turned off, so the file carries just
    // one.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    std::string text = out.str();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Every top-level child of the document copied `factor` times, each copy re-keyed.
bool multiply(const QString& path, int factor, bool roomsByElement, QString& error) {
    pugi::xml_document original, scaled;
    if (!load(path, original, error)) return false;
    pugi::xml_node root = scaled.append_copy(original.document_element());
    // The root keeps its name and attributes, which are not repeated, and is emptied to take the
    // copies.
    root.remove_children();
    for (int copy = 0; copy < factor; ++copy)
        for (pugi::xml_node child : original.document_element().children()) {
            pugi::xml_node added = root.append_copy(child);
            if (added.type() != pugi::node_element) continue;
            rekeyTree(added, copy, roomsByElement);
            // A room of a copy is told apart on the panel's room choice.
            if (roomsByElement && copy > 0 && added.child("LElement"))
                added.child("LElement").text().set(
                    (std::string(added.child("LElement").text().get()) + " " + std::to_string(copy + 1)).c_str());
        }
    // The source was read whole into `original`, so it can be overwritten in place.
    return save(path, scaled, error);
}

} // namespace

// Expects a home not yet scaled: a second run would derive 1001 from room 1 again, a key already
// given out. A factor of 1 or less touches nothing.
bool scaleHome(const QString& folder, int factor, QString& error) {
    if (factor <= 1) return true;
    QDir member(QDir(folder).filePath("1001"));
    if (!multiply(member.filePath("salles.xml"), factor, true, error)) return false;
    for (const char* file : {"materiel.xml", "actions.xml", "interfaces.xml"})
        if (!multiply(member.filePath(file), factor, false, error)) return false;
    // Each room's folder, once for every copy of the room.
    QDir rooms(member.filePath("salles"));
    // The list is taken before new folders are made, so they are not copied in turn.
    for (const QString& room : rooms.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir source(rooms.filePath(room));
        for (const QString& name : source.entryList({"*.xml"}, QDir::Files)) {
            pugi::xml_document original;
            if (!load(source.filePath(name), original, error)) return false;
            // Copy 0 is the source folder itself; at factor 10, folder 3 gives 1003 to 9003.
            for (int copy = 1; copy < factor; ++copy) {
                pugi::xml_document scaled;
                scaled.reset(original);
                rekeyTree(scaled, copy, false);
                QString target = rooms.filePath(QString::fromStdString(rekey(room.toStdString(), Kind::Room, copy)));
                if (!save(QDir(target).filePath(name), scaled, error)) return false;
            }
        }
    }
    return true;
}

} // namespace pupitre::bench
