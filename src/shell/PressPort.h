#pragma once

#include "engine/EngineContext.h"
#include "engine/PressFeedback.h"
#include "platform/display/Element.h"
#include "shell/Globals.h"
#include "shell/Press.h"

#include <cstdint>
#include <optional>

namespace pupitre {

class Emetteur;

// The one way a screen presses: one press is served at a time across the whole panel, and the
// element pressed is dimmed while it is. The port is also the engine's press feedback, so the
// engine restores the element at the end of a walk it was handed.
class PressPort : public PressFeedback {
public:
    void attach(Emetteur& engine) { engine_ = &engine; }

    // Nothing while another press is served; otherwise the element is dimmed, the engine is
    // busy, and the handle ends the press (restoring the element) when it is ended, handed to
    // a walk that ends it, or destroyed.
    std::optional<Press> begin(display::Element& element);
    // A press is served (the engine's busy flag).
    bool serving() const;
    // The element of the press served or last served; null once it is gone.
    display::Element* pressed() const { return pressed_.get(); }

    void setPressedAlpha(double alpha) override;
    PressedCommand* pressedCommand() override;

private:
    friend class Press;
    // Ends the press of this serial, unless a later press began since.
    void end(std::uint64_t serial);
    Emetteur& engine() const { return *engine_; }

    Emetteur* engine_ = nullptr;
    display::ElementRef pressed_;
};

// The engine's context over globals: the equipment document `monMateriel`, the room `KSalle`,
// the press feedback, the log file "traces.log" and the gateway password of the protected store.
EngineContext engineContextOf(Globals& globals, PressFeedback& pressed);

} // namespace pupitre
