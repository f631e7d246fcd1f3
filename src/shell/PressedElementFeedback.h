#pragma once

#include "engine/EngineContext.h"
#include "engine/PressFeedback.h"
#include "shell/Globals.h"

namespace pupitre {

// The engine's press feedback on the element the screens made the pressed one
// (`mcCurAction` of globals), whichever it is at the moment the engine asks.
class PressedElementFeedback : public PressFeedback {
public:
    explicit PressedElementFeedback(Globals& globals) : globals_(globals) {}

    void setPressedAlpha(double alpha) override;
    PressedCommand* pressedCommand() override;

private:
    Globals& globals_;
};

// The engine's context over globals: the equipment document `monMateriel`, the room `KSalle`,
// the pressed element, the log file "traces.log" and the gateway password of the protected store.
EngineContext engineContextOf(Globals& globals, PressFeedback& pressed);

} // namespace pupitre
