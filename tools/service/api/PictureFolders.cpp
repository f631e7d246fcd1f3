/*
 * Lists the pictures and sub-folders of a folder in one of two ways. A DataFolder is read through
 * the file system with names remembered per folder, while another Storage is asked for its list
 * and the result filtered.
 */
#include "PictureFolders.h"

#include "DataFolder.h"
#include "FileListRule.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace pupitre::service {

std::vector<std::string> PictureFolders::entries(const std::string& absolute) {
    struct stat info {};
    if (::stat(absolute.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    // Taken before the names are read: if the folder changes meanwhile, the older stamp is stored
    // and the next call reads again. The inode number tells apart a folder replaced by another.
    std::string stamp = std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
                        std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_size);
    {
        std::lock_guard lock(mutex_);
        auto it = seen_.find(absolute);
        if (it != seen_.end() && it->second.stamp == stamp) return it->second.names;
    }
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(absolute.c_str())) {
        while (dirent* entry = ::readdir(folder)) {
            std::string name = entry->d_name;
            if (!FileListRule::isSafeName(name)) continue;
            // The ending "/" lets callers tell folders from files by name alone, so "x.png/" is
            // not taken for a picture. Symbolic links are left out.
            if (entry->d_type == DT_DIR) names.push_back(name + "/");
            else if (entry->d_type == DT_REG) names.push_back(name);
        }
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    // The lock is not held while reading the disk, so two threads may read the same folder; the
    // last one's names are kept.
    std::lock_guard lock(mutex_);
    if (seen_.size() > 10000) seen_.clear();
    seen_[absolute] = {stamp, names};
    return names;
}

std::vector<std::string> PictureFolders::pictures(const std::string& folder) {
    std::vector<std::string> found;
    if (auto* data = dynamic_cast<DataFolder*>(&storage_)) {
        for (const std::string& name : entries(data->absolute(folder).toStdString()))
            if (name.ends_with(".png")) found.push_back(name);
        return found;
    }
    for (const std::string& name : storage_.list(folder, ".png"))
        if (name.find('/') == std::string::npos) found.push_back(name);
    return found;
}

std::vector<std::string> PictureFolders::holding(const std::string& folder, const std::string& file) {
    std::vector<std::string> found;
    if (auto* data = dynamic_cast<DataFolder*>(&storage_)) {
        for (const std::string& name : entries(data->absolute(folder).toStdString())) {
            if (!name.ends_with("/")) continue;
            std::string key = name.substr(0, name.size() - 1);
            struct stat info {};
            // Asked of the disk each time, because a file added inside a sub-folder does not
            // change the stamp of the folder above.
            if (::stat(data->absolute(folder + key + "/" + file).toStdString().c_str(), &info) == 0 && S_ISREG(info.st_mode))
                found.push_back(key);
        }
        return found;
    }
    for (const std::string& path : storage_.list(folder, file)) {
        std::size_t slash = path.find('/');
        // Only files one level down count: "5/skin.xml" gives "5", "5/old/skin.xml" is passed
        // over.
        if (slash != std::string::npos && path.substr(slash + 1) == file) found.push_back(path.substr(0, slash));
    }
    return found;
}

} // namespace pupitre::service
