#pragma once

#include "engine/Sequence.h"
#include "platform/display/Element.h"

#include <cstdint>
#include <string>

namespace pupitre {

class PressPort;

// One press handed out by the press port. Moving it moves the press; ending it, or destroying
// it while it still holds the press, restores the pressed element and frees the engine, unless
// a later press began meanwhile. Handing it to a walk leaves the end to the engine, at the end
// of the walk.
class Press {
public:
    Press() = default;
    Press(Press&& other) noexcept;
    Press& operator=(Press&& other) noexcept;
    Press(const Press&) = delete;
    Press& operator=(const Press&) = delete;
    ~Press();

    // The handle still holds its press.
    explicit operator bool() const { return port_ != nullptr; }

    // The walk of the press: the audio-video and the home-automation sequence in the order of
    // appuiDomPrems (the engine's traiteSequence); the engine ends the press after it.
    void walk(Sequence av, Sequence dom, const std::string& appuiDomPrems);
    // The walk of a home-automation sequence alone, which ends the press too.
    void walkDomotics(Sequence dom);
    // Sends one command record; the press stays held until it is ended.
    void send(Sequence record);
    // Ends the press now.
    void end();
    // Lets go of the press without ending it: what holds the engine (a walk handed over
    // elsewhere, a page layout) ends it.
    void release() { port_ = nullptr; }

private:
    friend class PressPort;
    Press(PressPort& port, std::uint64_t serial) : port_(&port), serial_(serial) {}

    PressPort* port_ = nullptr;
    std::uint64_t serial_ = 0;
};

} // namespace pupitre
