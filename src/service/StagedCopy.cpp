/*
 * Stages downloaded files under one folder and swaps them in through a commit record. begin()
 * clears the way, keep() writes files and notes their paths, and commit() writes those paths as
 * the record and then runs the same recover() that finishes an interrupted swap.
 */
#include "service/StagedCopy.h"

#include "platform/StoragePath.h"

#include <algorithm>
#include <sstream>

namespace pupitre {

// Staged files sit one level below the record, so a file to land at "valide" is staged as
// "fichiers/valide" and cannot overwrite it.
std::string StagedCopy::staged(const std::string& path) { return std::string(Folder) + "/fichiers/" + path; }

std::string StagedCopy::commitRecord() { return std::string(Folder) + "/valide"; }

// A path that does not normalise counts as reserved. The added slash limits the match to the
// folder itself: ".telechargement2/a" is not reserved.
bool StagedCopy::reserved(const std::string& path) {
    auto normal = StoragePath::normalise(path);
    if (!normal) return true;
    return *normal == Folder || normal->rfind(std::string(Folder) + "/", 0) == 0;
}

bool StagedCopy::recover(Storage& storage) {
    if (std::optional<std::string> record = storage.read(commitRecord())) {
        std::istringstream lines(*record);
        for (std::string path; std::getline(lines, path);) {
            if (path.empty() || reserved(path)) continue;
            // A file moved before the interruption is in place already.
            if (storage.exists(staged(path)) && !storage.rename(staged(path), path)) return false;
        }
        // The record goes before the folder: if the clean-up is then interrupted, what remains
        // reads as an uncommitted staging.
        if (!storage.remove(commitRecord())) return false;
    }
    return storage.removeFolder(Folder);
}

bool StagedCopy::begin() {
    paths_.clear();
    return recover(storage_);
}

bool StagedCopy::keep(const std::string& path, const std::string& bytes) {
    // One path a line in the commit record.
    if (reserved(path) || path.find_first_of("\r\n") != std::string::npos) return false;
    if (!storage_.write(staged(path), bytes)) return false;
    // A path kept twice is listed once; the later bytes replace the earlier ones.
    if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
    return true;
}

bool StagedCopy::commit() {
    std::string record;
    for (const std::string& path : paths_) record += path + "\n";
    if (!storage_.write(commitRecord(), record)) {
        discard();
        return false;
    }
    paths_.clear();
    return recover(storage_);
}

void StagedCopy::discard() {
    paths_.clear();
    storage_.remove(commitRecord());
    storage_.removeFolder(Folder);
}

} // namespace pupitre
