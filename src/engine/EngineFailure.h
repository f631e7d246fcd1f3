#pragma once

#include "platform/Http.h"

#include <cstdint>
#include <string>

namespace pupitre {

// Why a command did not take effect, as the panel tells the user.
enum class FailureKind {
    Refused,        // the device answered with an error (a Global Caché "ERR_…")
    ErrorStatus,    // an HTTP error status
    NoAnswer,       // nothing came back within the engine's timeout
    Unreachable,    // the connection was refused, broke or closed, the host is unknown
    StillBusy,      // an infrared connector still busy after the code was sent again
    GatewayRefused, // an OpenWebNet gateway refused the command session
    NoApplication,  // a key asks for an application this panel cannot open
    Replaced,       // a later command took its place before it went out (nothing to tell)
};

// A failure of what the engine sent, with what the panel needs to say it: the equipment of the
// command (`KMtrl` of its record; "" when none) and the press it belongs to.
struct EngineFailure {
    FailureKind kind = FailureKind::Unreachable;
    std::string description;
    std::string KMtrl;
    // A step of a walk (a sequence), as opposed to a single command.
    bool inWalk = false;
    // The press serial (counted at each EffetDown) that sent the command.
    std::uint64_t press = 0;

    // The kind of a failed request: an error status, a silence past the timeout, or no
    // connection at all.
    static FailureKind kindOf(const HttpResult& result) {
        if (result.status >= 300) return FailureKind::ErrorStatus;
        if (result.timedOut) return FailureKind::NoAnswer;
        return FailureKind::Unreachable;
    }
};

} // namespace pupitre
