#pragma once

#include "engine/PressFeedback.h"
#include "engine/PressedCommand.h"
#include "platform/display/Element.h"

namespace pupitre::test {

// The engine's press feedback on whichever element a test says is pressed, so that engine
// tests drive EffetDown and EffetUp themselves, without the panel's press port.
class HeldElement : public PressFeedback {
public:
    display::ElementRef element;

    void setPressedAlpha(double alpha) override {
        if (display::Element* e = element.get()) e->setAlpha(alpha);
    }
    PressedCommand* pressedCommand() override { return dynamic_cast<PressedCommand*>(element.get()); }
};

} // namespace pupitre::test
