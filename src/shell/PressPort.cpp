/*
 * Gives out one press at a time, with the engine's busy flag as the gate and its serial telling
 * one press from the next.
 */
#include "shell/PressPort.h"

#include "engine/Emetteur.h"
#include "engine/PressedCommand.h"

namespace pupitre {

std::optional<Press> PressPort::begin(display::Element& element) {
    if (!engine_ || serving()) return std::nullopt;
    // Set before EffetDown, because the engine's feedback reaches the element through pressed_.
    pressed_ = display::ElementRef(&element);
    engine_->EffetDown();
    return Press(*this, engine_->pressSerial());
}

bool PressPort::serving() const { return engine_ && engine_->bActionEnCours(); }

void PressPort::end(std::uint64_t serial) {
    // A handle with serial 7 does nothing once the engine is at 8.
    if (engine_ && serial == engine_->pressSerial()) engine_->EffetUp();
}

void PressPort::setPressedAlpha(double alpha) {
    if (display::Element* element = pressed_.get()) element->setAlpha(alpha);
}

PressedCommand* PressPort::pressedCommand() { return dynamic_cast<PressedCommand*>(pressed_.get()); }

// The callbacks read globals each time they are called, so both globals and pressed must outlive
// the context.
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
