/*
 * Turns finger gestures into pointer events on the stage. The overloads that take a path find the
 * element, reduce it to its centre point and pass that to the point versions, which do the actual
 * work.
 */
#include "automation/Gestures.h"

namespace pupitre {

using namespace display;

// A rectangle at (10, 20) of 100 by 40 gives (60, 40).
Point Gestures::centre(const Element& element) {
    Rect r = element.globalBounds();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

void Gestures::tap(Point p) {
    stage_.pointerDown(p);
    stage_.pointerUp(p);
}

void Gestures::press(Point p) { stage_.pointerDown(p); }

void Gestures::release(Point p) { stage_.pointerUp(p); }

void Gestures::move(Point p) { stage_.pointerMove(p); }

void Gestures::swipe(Point p, double dx, double dy) {
    stage_.pointerDown(p);
    // The move comes between press and release so that the stage sees a drag. For a swipe by
    // direction, the halfway point is already SwipeDistance from the start.
    stage_.pointerMove({p.x + dx / 2, p.y + dy / 2});
    stage_.pointerUp({p.x + dx, p.y + dy});
}

void Gestures::swipe(Point p, Direction direction) {
    double dx = direction == Left ? -1 : direction == Right ? 1 : 0;
    // Stage y grows downwards, so Up is negative: it travels (0, -SwipeLength).
    double dy = direction == Up ? -1 : direction == Down ? 1 : 0;
    swipe(p, dx * SwipeLength, dy * SwipeLength);
}

// Shared by the path overloads: the centre is computed before the gesture starts, so an element
// that moves under the finger does not shift the gesture.
template <class Gesture>
bool Gestures::at(const std::string& path, Gesture gesture) {
    Element* e = stage_.find(path);
    if (!e) return false;
    gesture(centre(*e));
    return true;
}

bool Gestures::tap(const std::string& path) {
    return at(path, [this](Point p) { tap(p); });
}
bool Gestures::press(const std::string& path) {
    return at(path, [this](Point p) { press(p); });
}
bool Gestures::release(const std::string& path) {
    return at(path, [this](Point p) { release(p); });
}
bool Gestures::swipe(const std::string& path, double dx, double dy) {
    return at(path, [&](Point p) { swipe(p, dx, dy); });
}
bool Gestures::swipe(const std::string& path, Direction direction) {
    return at(path, [&](Point p) { swipe(p, direction); });
}

// An unknown word leaves direction untouched, so callers must test the result before using it.
bool Gestures::parseDirection(const std::string& word, Direction& direction) {
    if (word == "left") direction = Left;
    else if (word == "right") direction = Right;
    else if (word == "up") direction = Up;
    else if (word == "down") direction = Down;
    else return false;
    return true;
}

} // namespace pupitre
