#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pupitre {

// One element of a menu bar: its name, skin, caption (a catalogue key, "" for none), place in
// the bar and whether it shows at creation.
struct BarElement {
    std::string name;
    std::string skin;
    std::string captionKey;
    double x = 0, y = 0;
    bool visible = true;
    bool operator==(const BarElement&) const = default;
};

// The elements of the two menu bars for a terminal's `MenuAV` / `MenuDom` setting, in creation
// order (a later element is drawn above an earlier one). Sizes come from the skin.
class MenuBarLayout {
public:
    struct Size {
        double width = 0, height = 0;
    };
    using SkinSize = std::function<Size(const std::string& skin)>;

    // Elements placed side by side sit 2 points apart; the sequence buttons 10 points below
    // the title.
    static constexpr double Gap = 2;
    static constexpr double BelowTitle = 10;

    static std::vector<BarElement> av(const std::string& menuAV, const SkinSize& size);
    static std::vector<BarElement> dom(const std::string& menuDom, const SkinSize& size);
};

} // namespace pupitre
