#pragma once

#include "platform/display/Geometry.h"

#include <functional>
#include <string>

namespace pupitre::display {

class Element;

enum class EventType {
    Press,
    Release,
    Over,
    Out,
    Swipe,
    Added,
    Removed,
    PictureLoaded,
    Change, // a control's value changed (text typed, item chosen, box ticked)
    Move,   // the finger moved while pressed; goes to the pressed element, wherever the finger is
};

const char* eventTypeName(EventType type);

struct Event {
    explicit Event(EventType t) : type(t) {}
    EventType type;
    Element* target = nullptr;        // where the event was first dispatched; null once it is destroyed
    Element* currentTarget = nullptr; // whose listener runs now
    Point stagePoint;
    int offsetX = 0; // swipes: -1 toward the left, +1 toward the right, 0 none
    int offsetY = 0; // swipes: -1 upward, +1 downward, 0 none
    bool bubbles = true;

    void stopPropagation() { stopped_ = true; }
    bool stopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

using Listener = std::function<void(Event&)>;

} // namespace pupitre::display
