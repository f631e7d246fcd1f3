#pragma once

#include "platform/display/Event.h"

namespace pupitre::display {

class Element;

// Tells a tap on a control from other gestures: a press that began on the control (or inside
// it) and a release on it, with no swipe in between. A press slid off the control and released
// elsewhere is not a tap, nor is a release that follows a press begun elsewhere.
class TapRecognizer {
public:
    // Feed every event reaching the control; true when the event completes a tap.
    bool feed(const Element& control, const Event& event);

private:
    bool armed_ = false;
};

} // namespace pupitre::display
