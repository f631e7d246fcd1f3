#pragma once

#include "platform/display/Element.h"
#include "shell/ScreenKey.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace pupitre {

struct ScreenContext;

// How each screen is made, by its key. Each folder fills in its own screens and sees nothing
// else of the application. A key without a maker opens nothing: the open is refused and told
// through onMissing (the panel logs it and says it on screen). Only a test that leaves a screen
// out on purpose puts an empty stand-in under its key.
class ScreenMakers {
public:
    using Maker = std::function<std::unique_ptr<display::Element>(ScreenContext&)>;

    // Makes, or replaces, the maker of a key.
    void add(ScreenKey key, Maker maker);
    // The maker of a screen built from its context alone.
    template <class Screen>
    void add(ScreenKey key) {
        add(key, [](ScreenContext& context) { return std::make_unique<Screen>(context); });
    }
    // An empty element under the screen's name, so the root's flow and the element paths stay as
    // with the screen.
    void standIn(ScreenKey key);
    void remove(ScreenKey key);

    bool has(ScreenKey key) const;
    // The keys still without a maker, in the order of allScreenKeys().
    std::vector<ScreenKey> missing() const;

    // The screen of a key; nothing when it has no maker, after telling onMissing.
    std::unique_ptr<display::Element> make(ScreenKey key, ScreenContext& context) const;

    std::function<void(ScreenKey)> onMissing;

private:
    std::map<ScreenKey, Maker> makers_;
};

} // namespace pupitre
