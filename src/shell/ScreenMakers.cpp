/*
 * Keeps one factory per screen key in a map and runs it on demand, so nothing is built until make
 * is called. add, standIn and remove edit the map; has, missing and make read it, and a key's
 * presence there means it has a maker that can be called.
 */
#include "shell/ScreenMakers.h"

#include "shell/PlaceholderScreen.h"

#include <string>

namespace pupitre {

void ScreenMakers::add(ScreenKey key, Maker maker) {
    // An empty maker is erased, not stored: has would count it as present, and make would throw on
    // calling it.
    if (maker) makers_[key] = std::move(maker);
    else makers_.erase(key);
}

void ScreenMakers::standIn(ScreenKey key) {
    makers_[key] = [key](ScreenContext&) { return std::make_unique<PlaceholderScreen>(std::string(screenName(key))); };
}

void ScreenMakers::remove(ScreenKey key) { makers_.erase(key); }

bool ScreenMakers::has(ScreenKey key) const { return makers_.count(key) != 0; }

std::vector<ScreenKey> ScreenMakers::missing() const {
    std::vector<ScreenKey> keys;
    for (ScreenKey key : allScreenKeys())
        if (!has(key)) keys.push_back(key);
    return keys;
}

std::unique_ptr<display::Element> ScreenMakers::make(ScreenKey key, ScreenContext& context) const {
    auto maker = makers_.find(key);
    if (maker != makers_.end()) return maker->second(context);
    // A copy: telling may replace the callback.
    if (auto tell = onMissing) tell(key);
    return nullptr;
}

} // namespace pupitre
