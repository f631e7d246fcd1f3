#pragma once

#include "platform/Storage.h"

#include <string>
#include <vector>

namespace pupitre {

// The staging folder of a configuration download, beside the local copy in the private
// storage, and the swap that puts a whole download in place.
//
// Each checked file is kept under the staging folder. When every file has arrived, the list of
// what to move is written (atomically) as the staging folder's commit record: that write is the
// one step that decides. Before it, the local copy is untouched and an interrupted staging is
// thrown away; after it, the staged files are moved over the local ones, and a swap that a
// crash interrupted is finished by recover() before anything reads the local copy. A crash at
// any point thus leaves the whole old copy or the whole new one.
class StagedCopy {
public:
    static constexpr const char* Folder = ".telechargement";

    explicit StagedCopy(Storage& storage) : storage_(storage) {}

    // Starts an empty staging; an earlier one is finished or thrown away first.
    bool begin();
    // Keeps one checked file, to land at path (a storage path outside the staging folder).
    bool keep(const std::string& path, const std::string& bytes);
    // Puts every kept file in place, replacing the local one.
    bool commit();
    // Throws the staging away; the local copy stays as it was.
    void discard();

    // At start: finishes a committed swap, or throws an uncommitted staging away.
    static bool recover(Storage& storage);
    // A path inside the staging folder: never a target of the download itself.
    static bool reserved(const std::string& path);

private:
    static std::string staged(const std::string& path);
    static std::string commitRecord();

    Storage& storage_;
    std::vector<std::string> paths_;
};

} // namespace pupitre
