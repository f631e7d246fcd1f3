/*
 * Holds back an action until the PIN has been given. require() keeps the action in pending_ and
 * opens a PinDialog; tryPin() checks what is typed and opens the lock, and granted() closes the
 * dialog and runs the action. While the lock is open, input restarts the relock timer, whose
 * expiry calls lock().
 */
#include "shell/EditingLock.h"

#include "shell/Application.h"
#include "shell/PinDialog.h"
#include "shell/PinHasher.h"
#include "shell/mcRacine.h"

#include <algorithm>

namespace pupitre {

EditingLock::EditingLock(Application& app) : app_(app) {}

EditingLock::~EditingLock() = default;

bool EditingLock::wellFormed(const std::string& pin) {
    return pin.size() >= MinDigits && pin.size() <= MaxDigits &&
           std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EditingLock::locked() const { return !app_.globals.PINVerrou().empty() && !open_; }

void EditingLock::require(std::function<void()> allowed) {
    if (!locked()) {
        allowed();
        return;
    }
    // While a dialog is up, a second request is dropped and the first action stays the pending
    // one.
    if (dialog_ || !app_.root) return;
    pending_ = std::move(allowed);
    dialog_ = display::ElementRef(app_.root->addBelowMessage(std::make_unique<PinDialog>(app_, *this)));
}

void EditingLock::granted() {
    // The action is taken out first and run last, so it finds no dialog and may call require()
    // again.
    std::function<void()> run = std::move(pending_);
    pending_ = nullptr;
    closeDialog();
    if (run) run();
}

void EditingLock::cancelled() {
    pending_ = nullptr;
    closeDialog();
}

void EditingLock::lock() {
    open_ = false;
    relock_.stop();
    cancelled();
}

void EditingLock::noteInput() {
    if (open_) armRelock();
}

void EditingLock::armRelock() {
    relock_ = app_.platform.loop().singleShot(app_.globals.DureeDeverrou() * 60000, alive_.wrap([this] { lock(); }));
}

int EditingLock::lockoutSecondsLeft() const {
    std::int64_t left = lockedUntilMs_ - app_.platform.loop().nowMs();
    // Rounds up, so 1 ms left still gives 1 second and 0 means the lockout is over.
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

EditingLock::Outcome EditingLock::tryPin(const std::string& pin) {
    if (lockoutSecondsLeft() > 0) return Outcome::LockedOut;
    const std::string hash = app_.globals.PINVerrou();
    // A malformed PIN cannot be the right one: no hash is run for it.
    bool right = wellFormed(pin) && app_.pinHasher && app_.pinHasher->verify(hash, pin);
    if (right) {
        failures_ = 0;
        open_ = true;
        armRelock();
        return Outcome::Right;
    }
    if (++failures_ >= MaxFailures) {
        // The count restarts with the lockout: once it ends, it again takes five wrong PINs to
        // close the keypad.
        failures_ = 0;
        lockedUntilMs_ = app_.platform.loop().nowMs() + LockoutMs;
        return Outcome::LockedOut;
    }
    return Outcome::Wrong;
}

void EditingLock::closeDialog() {
    if (display::Element* d = dialog_.get()) {
        dialog_ = display::ElementRef();
        d->removeFromParent();
    }
}

} // namespace pupitre
