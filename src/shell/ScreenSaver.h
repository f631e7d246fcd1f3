#pragma once

#include "platform/Alive.h"
#include "platform/Timer.h"
#include "platform/display/Element.h"

namespace pupitre {

class Application;

// Dims the panel after the terminal's idle minutes (none when the setting is 0): a dark curtain
// over everything shows only the time. The touch that lifts it wakes the panel and reaches no
// element under it. The screen never dims while the engine is serving a press or a walk.
class ScreenSaver {
public:
    explicit ScreenSaver(Application& app);
    ~ScreenSaver();

    // A touch or a key: the idle clock starts again.
    void noteInput();
    // Starts the idle clock with the settings held now (after a terminal was chosen).
    void restart();
    bool dimmed() const { return bool(curtain_); }
    display::Element* curtain() const { return curtain_.get(); }

private:
    void idleReached();
    void dim();

    Application& app_;
    Timer idle_;
    display::ElementRef curtain_;
    Alive alive_;
};

} // namespace pupitre
