#pragma once

#include "platform/display/Element.h"

#include <vector>

namespace pupitre {

class Application;
class OutlinedButton;

// Common ground of the set-up screens: a full-screen dark backdrop, and the rule that several
// choices are laid out in rows of three with 32-point gaps, centred on the screen.
class SetupScreen : public display::Element {
public:
    static constexpr double Gap = 32;
    static constexpr int PerRow = 3;

    SetupScreen(std::string name, Application& app);

protected:
    // Places the buttons in rows of three from y = top, each row centred.
    static void layoutInRows(const std::vector<display::Element*>& buttons, double top);
    Application& app_;
};

} // namespace pupitre
