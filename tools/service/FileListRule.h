#pragma once

#include <string>

namespace pupitre::service {

// The safety rule of every name and folder the service hands out or serves: relative paths of
// plain segments (letters, digits, ".", "_", "-"), never "..", ".", an empty segment, an
// absolute path or a backslash. The panel writes `trg` + name into its private storage, so a
// name that breaks the rule could write outside it.
class FileListRule {
public:
    // "a/b.xml": a relative path of safe segments.
    static bool isSafeRelativePath(const std::string& path);
    // "b.xml": one safe segment.
    static bool isSafeName(const std::string& name);
    // A `src` folder: relative, ending with "/" ("cfg/ab12/img/").
    static bool isSafeSource(const std::string& folder);
    // A `trg` folder: "/" alone, or beginning and ending with "/" ("/img/skins/").
    static bool isSafeTarget(const std::string& folder);
    static bool isSafeEntry(const std::string& source, const std::string& target, const std::string& name);
    // A key that may name a folder or a file part (member, room, equipment, activity, skin).
    static bool isKey(const std::string& key);
};

} // namespace pupitre::service
