#pragma once

#include <functional>
#include <string>

namespace pupitre {

// What the application asks of the device it runs on.
class Host {
public:
    virtual ~Host() = default;
    virtual std::string clipboardText() const = 0;
    virtual void playClickSound() = 0;
    // Launches another application; false when the host cannot.
    virtual bool openIntentUri(const std::string& uri) = 0;
    virtual void quit() = 0;
    // The host command channel ("MsgBox" with a message key).
    virtual void hostCommand(const std::string& command, const std::string& argument) = 0;
    virtual void lockLandscape() = 0;
    // Called whenever the screen turns; the argument tells whether it is now taller than wide.
    virtual void onOrientationChange(std::function<void(bool portrait)> listener) = 0;
    // Touch input reports gestures (swipes) rather than only presses.
    virtual void setGestureInput(bool on) = 0;
};

} // namespace pupitre
