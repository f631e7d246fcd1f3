/*
 * A press arms the recognizer and a swipe disarms it; a release counts as a tap only while armed
 * and when the stage's pressed element belongs to the control.
 */
#include "platform/display/TapRecognizer.h"

#include "platform/display/Stage.h"

namespace pupitre::display {

bool TapRecognizer::feed(const Element& control, const Event& event) {
    switch (event.type) {
    case EventType::Press: armed_ = true; return false;
    case EventType::Swipe: armed_ = false; return false;
    case EventType::Release: {
        const Stage* stage = control.stage();
        const bool tapped = armed_ && stage && control.contains(stage->pressedElement());
        armed_ = false;
        return tapped;
    }
    default: return false;
    }
}

} // namespace pupitre::display
