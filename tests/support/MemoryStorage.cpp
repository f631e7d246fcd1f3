/*
 * Keeps files in a map keyed by normalised path, and simulates a failing disk. Methods that take a
 * path give up on one that StoragePath refuses; those that modify files then ask change(), so a
 * refused path uses up none of the allowed changes.
 */
#include "MemoryStorage.h"

#include "platform/StoragePath.h"

#include <iterator>

namespace pupitre::test {

bool MemoryStorage::exists(const std::string& path) const {
    auto p = StoragePath::normalise(path);
    return p && files_.count(*p);
}

std::optional<std::string> MemoryStorage::read(const std::string& path) const {
    auto p = StoragePath::normalise(path);
    if (!p) return std::nullopt;
    auto it = files_.find(*p);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

bool MemoryStorage::write(const std::string& path, const std::string& bytes) {
    auto p = StoragePath::normalise(path);
    if (!p || !change()) return false;
    files_[*p] = bytes;
    excluded_.insert(*p);
    return true;
}

bool MemoryStorage::append(const std::string& path, const std::string& bytes) {
    auto p = StoragePath::normalise(path);
    if (!p || !change()) return false;
    files_[*p] += bytes;
    return true;
}

bool MemoryStorage::remove(const std::string& path) {
    auto p = StoragePath::normalise(path);
    if (!p || !change()) return false;
    // Removing an absent file succeeds, and still counts as a change.
    files_.erase(*p);
    return true;
}

bool MemoryStorage::change() {
    if (failing_ || changesLeft_ == 0) return false;
    // With failAfter(2) the count goes 2, 1, 0 and the third change is refused; a negative count
    // is never lowered.
    if (changesLeft_ > 0) --changesLeft_;
    return true;
}

bool MemoryStorage::rename(const std::string& from, const std::string& to) {
    auto source = StoragePath::normalise(from);
    auto target = StoragePath::normalise(to);
    if (!source || !target) return false;
    auto it = files_.find(*source);
    if (it == files_.end() || !change()) return false;
    // The bytes are taken out before erase() invalidates the iterator, and erased before the
    // insertion, so renaming a file to itself keeps it.
    std::string bytes = std::move(it->second);
    files_.erase(it);
    files_[*target] = std::move(bytes);
    excluded_.insert(*target);
    return true;
}

bool MemoryStorage::removeFolder(const std::string& folder) {
    auto p = StoragePath::normalise(folder);
    if (!p) return false;
    // The slash keeps folder "1001" from matching "10012/a.xml".
    const std::string prefix = *p + "/";
    bool any = false;
    for (const auto& [path, bytes] : files_) any = any || path.rfind(prefix, 0) == 0;
    // An absent folder is a success that uses up no change; a whole folder counts as one.
    if (!any) return true;
    if (!change()) return false;
    for (auto it = files_.begin(); it != files_.end();) it = it->first.rfind(prefix, 0) == 0 ? files_.erase(it) : std::next(it);
    return true;
}

} // namespace pupitre::test
