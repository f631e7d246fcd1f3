#pragma once

#include "platform/display/Stage.h"

#include <string>

namespace pupitre {

// A finger on the stage: the script runner and the test fixtures drive the panel through these,
// so both press, release and swipe exactly as the window's pointer does.
//
//   Gestures finger(app.stage);
//   finger.tap("mcRacine/clipLangue/mcLangueFR");      // false when no element has that path
//   finger.press(button); finger.releaseAt(elsewhere); // a press slid off onto another element
//   finger.swipe("mcRacine/clipTelcoUnique", Gestures::Left);
class Gestures {
public:
    enum Direction { Left, Right, Up, Down };
    // How far a swipe travels: twice what the stage needs to see one.
    static constexpr double SwipeLength = display::Stage::SwipeDistance * 2;

    explicit Gestures(display::Stage& stage) : stage_(stage) {}

    // The centre of an element's rectangle on the stage.
    static display::Point centre(const display::Element& element);

    void tap(display::Point p);
    void press(display::Point p);
    void release(display::Point p);
    // The finger, still down, moves to p.
    void move(display::Point p);
    // From p by (dx, dy), through the halfway point.
    void swipe(display::Point p, double dx, double dy);
    void swipe(display::Point p, Direction direction);

    void tap(const display::Element& element) { tap(centre(element)); }
    void press(const display::Element& element) { press(centre(element)); }
    void release(const display::Element& element) { release(centre(element)); }
    void swipe(const display::Element& element, double dx, double dy) { swipe(centre(element), dx, dy); }
    void swipe(const display::Element& element, Direction direction) { swipe(centre(element), direction); }

    // At the element of a stage path; false, with nothing done, when there is none.
    bool tap(const std::string& path);
    bool press(const std::string& path);
    bool release(const std::string& path);
    bool swipe(const std::string& path, double dx, double dy);
    bool swipe(const std::string& path, Direction direction);

    // "left", "right", "up" or "down"; false for anything else.
    static bool parseDirection(const std::string& word, Direction& direction);

private:
    template <class Gesture>
    bool at(const std::string& path, Gesture gesture);

    display::Stage& stage_;
};

} // namespace pupitre
