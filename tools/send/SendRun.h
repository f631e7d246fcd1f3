#pragma once

#include "SendInputs.h"

#include <string>

namespace pupitre {
class Platform;
}

namespace pupitre::send {

// One send: the engine on the platform, loaded with the inputs, sends the record as a single
// command; the run lasts until the step has ended and everything it started has finished (a
// relay pulse's end, a request no step waits for, a command waiting for its connection).
class SendRun {
public:
    enum Result { Finished = 0, TimedOut = 3, Failed = 4 };

    SendRun(Platform& platform, const SendInputs& inputs) : platform_(platform), inputs_(inputs) {}
    // Runs the Qt event loop until done. What was still waiting when it timed out, or what
    // failed (a request refused, answered with an error status or unanswered, a connection the
    // device closed during the command), goes to why.
    Result run(std::string& why);

private:
    Platform& platform_;
    const SendInputs& inputs_;
};

} // namespace pupitre::send
