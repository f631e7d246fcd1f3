#pragma once

#include <functional>
#include <string>

namespace pupitre {

// What the connections announce to their listeners: one text, with a type that is always
// "AnyCommand". Each connection kind names its text field (`telnetCommand`, `ownCommand`).
struct CommandEvent {
    static constexpr const char* MISC = "AnyCommand";
    std::string type = MISC;
};

// Tells the listener, when there is one, of one text as an event of the connection's kind.
template <class Event>
void announce(const std::function<void(const Event&)>& listener, std::string text) {
    if (listener) listener(Event{{}, std::move(text)});
}

} // namespace pupitre
