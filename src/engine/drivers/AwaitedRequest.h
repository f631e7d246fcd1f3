#pragma once

#include "engine/StepEnd.h"
#include "platform/Http.h"

#include <string>

namespace pupitre {

class Emetteur;

// The command request of an HTTP-based driver (HTTP, Jeedom, Hue, IRTrans): its answer
// (retourCommande) or its failure (ioErrorHandler: refused, an error status, silent for the
// engine's request timeout) ends the step.
class AwaitedRequest {
public:
    static void send(Emetteur& engine, HttpRequest request, StepEnd end);
    // Traces a failure: "ioErrorHandler: " and the description.
    static void traceFailure(Emetteur& engine, const std::string& description);
    // The text with the user information of any URL in it ("http://user:secret@host")
    // masked, so that a trace line never carries a password.
    static std::string traceable(const std::string& text);
};

} // namespace pupitre
