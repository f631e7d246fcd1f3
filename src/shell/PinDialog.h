#pragma once

#include "platform/Timer.h"
#include "platform/display/Element.h"
#include "platform/display/Geometry.h"
#include "shell/mcBoutonInterface.h"

#include <string>
#include <vector>

namespace pupitre {

class Application;
class EditingLock;
class SkinnedButton;
namespace display {
class TextField;
} // namespace display

// The editing lock's keypad: the skin's dialog over a dark backdrop, the digits typed so far as
// dots, ten digit keys, Clear and OK, and Cancel. A wrong PIN says so and empties the dots;
// after too many the keys dim and a countdown says when they take PINs again.
class PinDialog : public display::Element, public FinChargementListener {
public:
    PinDialog(Application& app, EditingLock& lock);
    ~PinDialog() override;

    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override { finChargement(element); }

    const std::string& digits() const { return digits_; }

private:
    void layout();
    display::TextField* centredLine(const char* name, double size, std::uint32_t colour, display::Rect place);
    void typeDigit(char digit);
    void clearDigits();
    void confirm();
    void showDots();
    void say(const std::string& text);
    void showLockout();
    void setKeysActive(bool active);
    bool keysWaiting();

    Application& app_;
    EditingLock& lock_;
    std::string digits_;
    mcBoutonInterface* background_ = nullptr;
    display::TextField* dots_ = nullptr;
    display::TextField* message_ = nullptr;
    std::vector<SkinnedButton*> keys_;
    Timer countdown_;
    bool laidOut_ = false;
};

} // namespace pupitre
