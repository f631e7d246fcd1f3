#pragma once

namespace pupitre {

class PressedCommand;

// What a press shows on the element that was pressed (`mcCurAction`). The element belongs to
// the screens; the engine reaches it only through this, at the start and at the end of a press.
class PressFeedback {
public:
    virtual ~PressFeedback() = default;
    // Draws the pressed element at this opacity; nothing when no element is held.
    virtual void setPressedAlpha(double alpha) = 0;
    // The pressed element's command record and press counter, when it carries them.
    virtual PressedCommand* pressedCommand() = 0;
};

} // namespace pupitre
