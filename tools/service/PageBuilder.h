#pragma once

#include "Member.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pupitre::service {

// Builds any number of one member's page documents from a single reading of the action
// catalogue and the pages files: each is read and indexed the first time a page needs it, so
// a whole configuration list costs one pass over the home however many pages it has. A
// file that cannot be read fails every page that needs it, as a lone page build would.
class PageBuilder {
public:
    explicit PageBuilder(Member& member) : member_(member) {}
    PageBuilder(const PageBuilder&) = delete;
    PageBuilder& operator=(const PageBuilder&) = delete;

    Loaded equipmentPage(const std::string& equipment);
    Loaded activityPage(const std::string& room, const std::string& theme);

private:
    // A read file, with its elements by key (views into the document, which stays put).
    struct Indexed {
        Loaded file;
        std::unordered_map<std::string_view, pugi::xml_node> byKey;
    };
    enum class Grid { Remote, Fine };

    const Indexed& catalogue();
    const Indexed& equipmentPages();
    const Indexed& activityPages(const std::string& room);
    Loaded build(pugi::xml_node placements, Grid grid, const std::string& pagesFile);
    static Loaded failure(const Loaded& failed);

    Member& member_;
    std::optional<Indexed> catalogue_;
    std::optional<Indexed> equipmentPages_;
    std::map<std::string, Indexed> activityPages_;
};

} // namespace pupitre::service
