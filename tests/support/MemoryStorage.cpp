#include "MemoryStorage.h"

#include "platform/StoragePath.h"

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
    if (!p || failing_) return false;
    files_[*p] = bytes;
    excluded_.insert(*p);
    return true;
}

bool MemoryStorage::append(const std::string& path, const std::string& bytes) {
    auto p = StoragePath::normalise(path);
    if (!p || failing_) return false;
    files_[*p] += bytes;
    return true;
}

bool MemoryStorage::remove(const std::string& path) {
    auto p = StoragePath::normalise(path);
    if (!p || failing_) return false;
    files_.erase(*p);
    return true;
}

} // namespace pupitre::test
