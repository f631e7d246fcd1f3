/*
 * Routes the engine's feedback to the element globals holds as pressed at each call, and builds
 * the engine's context over the same globals; no element is kept here.
 */
#include "shell/PressedElementFeedback.h"

#include "engine/PressedCommand.h"

namespace pupitre {

void PressedElementFeedback::setPressedAlpha(double alpha) {
    if (display::Element* element = globals_.mcCurAction().get()) element->setAlpha(alpha);
}

// Null when there is no pressed element or it is not a PressedCommand.
PressedCommand* PressedElementFeedback::pressedCommand() {
    return dynamic_cast<PressedCommand*>(globals_.mcCurAction().get());
}

EngineContext engineContextOf(Globals& globals, PressFeedback& pressed) {
    return EngineContext{
        .equipment = [&globals] { return globals.monMateriel(); },
        .roomKey = [&globals] { return globals.KSalle(); },
        .pressFeedback = &pressed,
        .traceSink = [&globals](const std::string& line) { globals.ecritureLogs(line); },
        .gatewayPassword =
            [&globals](auto reply) {
                globals.platform().secureStore().get(globals.gatewayPasswordEntry(globals.KMembre()), std::move(reply));
            },
    };
}

} // namespace pupitre
