#include "shell/SkinnedButton.h"

namespace pupitre {

using namespace display;

SkinnedButton::SkinnedButton(Application& app, Tap onTap) : mcBoutonInterface(app), onTap_(std::move(onTap)) {
    on(EventType::Press, Globals::boutonMouseDown);
    on(EventType::Release, [this](Event& e) {
        Globals::boutonMouseUp(e);
        if (!onTap_) return;
        // A copy: the callback may destroy this button, and its own callback with it.
        Tap tap = onTap_;
        tap();
    });
}

} // namespace pupitre
