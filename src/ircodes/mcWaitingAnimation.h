#pragma once

#include "platform/Timer.h"
#include "platform/display/Element.h"

#include <string>
#include <vector>

namespace pupitre {

struct ScreenContext;
namespace display {
class Label;
class RectElement;
} // namespace display

// A ring of dots, one of them lit in turn, over a line of text: the IR database browser's sign-in
// under way. It turns only while it is shown and running; stopped, it keeps its text (a failure
// can be told there).
class mcWaitingAnimation : public display::Element {
public:
    mcWaitingAnimation(ScreenContext& app, double width);

    void setMessage(const std::string& text);
    const std::string& message() const;
    void start();
    void stop();
    bool running() const { return timer_.active(); }

private:
    void tick();

    ScreenContext& app_;
    std::vector<display::RectElement*> dots_;
    display::Label* text_ = nullptr;
    std::size_t lit_ = 0;
    Timer timer_;
};

} // namespace pupitre
