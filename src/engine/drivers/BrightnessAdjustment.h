#pragma once

#include "engine/StepEnd.h"
#include "platform/Http.h"

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace pupitre {

class Emetteur;

// A relative brightness command: "QOR:ETAT1_Bright" / "QOR:ETAT1_Dim" in the command URL
// (HTTP, Jeedom) or body (Hue) become the device's current value plus `URL_PsBrght` / minus
// `URL_PsDm`, read by a state request sent first.
class BrightnessAdjustment {
public:
    static constexpr const char* Bright = "QOR:ETAT1_Bright";
    static constexpr const char* Dim = "QOR:ETAT1_Dim";

    enum class Where { Url, Body };
    enum class Reading { Number, HueState };

    // The brightness range of a Hue light.
    static constexpr double HueLowest = 1, HueHighest = 254;

    static bool marks(const std::string& text);
    // Replaces the first of each placeholder, in decimal, without rounding; a Hue result is
    // kept within the bridge's range, any other has no limits.
    static std::string substitute(const std::string& text, double value, double brightStep, double dimStep,
                                  Reading reading);
    // The current value of a state answer: a decimal number ("" is 0), or `bri` inside
    // `state` of a Hue light; nothing when the answer holds no such number.
    static std::optional<double> read(const std::string& body, Reading reading);

    // Sends the state request; on its answer, the command request with its placeholders
    // replaced. A failed state request, or an answer without a value, ends the step (as a
    // failure) without sending the command; an answer for a step that is no longer current
    // does nothing.
    static void run(Emetteur& engine, HttpRequest state, HttpRequest command, Where where, Reading reading,
                    pugi::xml_node record, StepEnd end);
};

} // namespace pupitre
