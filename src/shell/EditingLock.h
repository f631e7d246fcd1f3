#pragma once

#include "platform/Alive.h"
#include "platform/Timer.h"
#include "platform/display/Element.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pupitre {

class Application;

// What a guest or a child must not do without the terminal's PIN: enter edit mode, sign the
// panel out, quit it. With no PIN set every action goes through at once. A right PIN opens the
// lock until the panel has been left untouched for a while (a terminal setting) or goes home;
// five wrong PINs in a row close the dialog's keypad for a minute.
class EditingLock {
public:
    static constexpr int MaxFailures = 5;
    static constexpr int LockoutMs = 60000;
    static constexpr std::size_t MinDigits = 4, MaxDigits = 8;

    enum class Outcome { Right, Wrong, LockedOut };

    explicit EditingLock(Application& app);
    ~EditingLock();

    // Runs `allowed` now when no PIN is set or the lock is open; otherwise asks for the PIN and
    // runs it after a right one. A dialog that is cancelled or closed runs nothing.
    void require(std::function<void()> allowed);

    // Whether a PIN is set and the lock is closed.
    bool locked() const;
    // Closes the lock again (going home, idle) and any PIN dialog with it.
    void lock();
    // A touch or a key: an open lock stays open for another while.
    void noteInput();

    // The keypad's check; counts wrong PINs and closes the keypad after the fifth.
    Outcome tryPin(const std::string& pin);
    int failures() const { return failures_; }
    // Whole seconds left before the keypad takes PINs again (0 when it does).
    int lockoutSecondsLeft() const;

    // The dialog's ends, each the last thing the dialog does: it is removed by them.
    void granted();
    void cancelled();

    // The dialog on screen, if any.
    display::Element* dialog() const { return dialog_.get(); }

    // A PIN the lock accepts: 4 to 8 digits.
    static bool wellFormed(const std::string& pin);

private:
    void armRelock();
    void closeDialog();

    Application& app_;
    bool open_ = false;
    int failures_ = 0;
    std::int64_t lockedUntilMs_ = 0;
    Timer relock_;
    display::ElementRef dialog_;
    std::function<void()> pending_; // what the open dialog was asked for
    Alive alive_;
};

} // namespace pupitre
