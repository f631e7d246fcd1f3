/*
 * Wires press and release to a skinned element and builds such elements from one set of options.
 * The release handler restores the look first and runs the tap last, as nothing may touch the
 * button after that. addButton and addSkinned differ only in the type they create; both then pass
 * through load.
 */
#include "shell/SkinnedButton.h"

namespace pupitre {

using namespace display;

SkinnedButton::SkinnedButton(ScreenContext& app, Tap onTap) : mcBoutonInterface(app), onTap_(std::move(onTap)) {
    on(EventType::Press, Globals::boutonMouseDown);
    on(EventType::Release, [this](Event& e) {
        Globals::boutonMouseUp(e);
        if (!onTap_) return;
        // A copy: the callback may destroy this button, and its own callback with it.
        Tap tap = onTap_;
        tap();
    });
}

namespace {

// Returns the type it was given, so addButton needs no cast. Position 0, 0 counts as not given and
// leaves the element where it is.
template <class Skinned>
Skinned* load(Skinned* element, ButtonOptions options) {
    element->chargeSkin(options.skin, {.captions = std::move(options.captions),
                                       .notify = options.notify,
                                       .selected = options.selected,
                                       .click = options.click});
    element->setName(std::move(options.name));
    if (options.x != 0 || options.y != 0) element->setPosition(options.x, options.y);
    if (!options.visible) element->setVisible(false);
    return element;
}

} // namespace

SkinnedButton* addButton(ScreenContext& app, Element& parent, ButtonOptions options) {
    // Only the tap is moved out here; load still reads the other options on the next line.
    auto* button = parent.add<SkinnedButton>(app, std::move(options.tap));
    return load(button, std::move(options));
}

mcBoutonInterface* addSkinned(ScreenContext& app, Element& parent, ButtonOptions options) {
    return load(parent.add<mcBoutonInterface>(app), std::move(options));
}

} // namespace pupitre
