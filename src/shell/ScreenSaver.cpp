#include "shell/ScreenSaver.h"

#include "engine/Emetteur.h"
#include "shell/Application.h"
#include "shell/ScreenSaverCurtain.h"

namespace pupitre {

ScreenSaver::ScreenSaver(Application& app) : app_(app) {}

ScreenSaver::~ScreenSaver() = default;

void ScreenSaver::noteInput() {
    if (!dimmed()) restart();
}

void ScreenSaver::restart() {
    double minutes = app_.globals.DelaiVeille();
    if (minutes <= 0) {
        idle_.stop();
        return;
    }
    idle_ = app_.platform.loop().singleShot(int(minutes * 60000), alive_.wrap([this] { idleReached(); }));
}

void ScreenSaver::idleReached() {
    if (dimmed() || app_.globals.DelaiVeille() <= 0) return;
    // A finger resting on the screen is not idle.
    if (app_.stage.pointerIsDown()) {
        restart();
        return;
    }
    // A walk or a press that the engine serves keeps the screen lit; the idle time counts again
    // from its end.
    if (!app_.emetteur.available() || !app_.emetteur.idle()) {
        app_.emetteur.whenIdle(alive_.wrap([this] { restart(); }));
        return;
    }
    dim();
}

void ScreenSaver::dim() {
    auto* curtain = app_.stage.add<ScreenSaverCurtain>(app_.platform.loop());
    curtain->setOnWake(alive_.wrap([this] {
        // The curtain goes once the touch that lifts it has been dispatched to it alone.
        if (display::Element* c = curtain_.get()) {
            curtain_ = display::ElementRef();
            app_.platform.loop().post([ref = display::ElementRef(c)] {
                if (display::Element* e = ref.get()) e->removeFromParent();
            });
        }
        restart();
    }));
    curtain_ = display::ElementRef(curtain);
}

} // namespace pupitre
