#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pupitre::service {

class Storage;

// The names in one of a member's folders (the pictures of "img/", the skins of "skins/"),
// as often as every whole-home read asks. On a data folder the names are read again only when
// the folder itself changed (its modification time and identity); other stores list them.
class PictureFolders {
public:
    explicit PictureFolders(Storage& storage) : storage_(storage) {}

    // The ".png" files right in `folder` ("1001/img/"), sorted.
    std::vector<std::string> pictures(const std::string& folder);
    // The sub-folders of `folder` ("1001/skins/") that hold `file` ("skin.xml"), sorted.
    std::vector<std::string> holding(const std::string& folder, const std::string& file);

private:
    struct Seen {
        std::string stamp;
        std::vector<std::string> names;
    };
    // The entries of a data folder's folder: files and folders, folders ending with "/".
    std::vector<std::string> entries(const std::string& absolute);

    Storage& storage_;
    std::mutex mutex_;
    std::map<std::string, Seen> seen_;
};

} // namespace pupitre::service
