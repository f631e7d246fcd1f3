#pragma once

namespace pupitre {

// The terminal setting `MenuAV`: which remote view the activity opens and how the AV menu bar
// is titled. Any value other than the first two gives the single-remote view, the activity's
// title and a button for the individual remote; the service writes that one as "3".
struct MenuAVModes {
    static constexpr const char* MultiRemote = "1";
    static constexpr const char* SingleRemote = "2";
    static constexpr const char* IndividualRemote = "3";
};

// The terminal setting `MenuDom`: the titles of the home-automation menu bar (module groups,
// lighting scenes, or both side by side), or no such bar at all. Any other value titles the bar
// with its own picture and leads to the module groups.
struct MenuDomModes {
    static constexpr const char* ModuleGroups = "1";
    static constexpr const char* LightingScenes = "2";
    static constexpr const char* Both = "3";
    static constexpr const char* None = "4";
};

} // namespace pupitre
