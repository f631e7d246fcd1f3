#include "engine/drivers/BrightnessAdjustment.h"

#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/drivers/AwaitedRequest.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pupitre {

using F = CommandRecord;

bool BrightnessAdjustment::marks(const std::string& text) { return F::contains(text, Bright) || F::contains(text, Dim); }

std::string BrightnessAdjustment::substitute(const std::string& text, double value, double brightStep,
                                             double dimStep, Reading reading) {
    double raised = value + brightStep;
    double lowered = value - dimStep;
    if (reading == Reading::HueState) {
        // A bridge refuses a brightness outside its range.
        raised = std::clamp(raised, HueLowest, HueHighest);
        lowered = std::clamp(lowered, HueLowest, HueHighest);
    }
    return F::replaceFirst(F::replaceFirst(text, Bright, F::formatNumber(raised)), Dim, F::formatNumber(lowered));
}

std::optional<double> BrightnessAdjustment::read(const std::string& body, Reading reading) {
    if (reading == Reading::Number) return F::number(body);
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    auto state = json.find("state");
    if (state == json.end() || !state->is_object()) return std::nullopt;
    auto bri = state->find("bri");
    if (bri == state->end() || !bri->is_number()) return std::nullopt;
    return bri->get<double>();
}

void BrightnessAdjustment::run(Emetteur& engine, HttpRequest state, HttpRequest command, Where where,
                               Reading reading, pugi::xml_node record, StepEnd end) {
    // The amounts are read now, so nothing depends on the record once the answer comes.
    double brightStep = F::numberOrZero(F::field(record, "URL_PsBrght"));
    double dimStep = F::numberOrZero(F::field(record, "URL_PsDm"));
    engine.sendRequest(
        std::move(state), [&engine, command = std::move(command), where, reading, brightStep, dimStep,
                           end](const HttpResult& result) mutable {
            // A state answer that comes after a new walk or press started sends nothing.
            if (!end.current()) return;
            if (!result.ok) {
                AwaitedRequest::traceFailure(engine, result.error);
                end.failed(EngineFailure::kindOf(result), result.error);
                return;
            }
            std::optional<double> value = read(result.body, reading);
            if (reading == Reading::HueState) {
                engine.writeTrace("retourEtatPhilipsHUE");
                engine.writeTrace(value ? F::formatNumber(*value) : std::string("?"));
            }
            if (!value) {
                engine.writeTrace("retourEtat: no value in the state answer");
                end.failed(FailureKind::Refused, "no value in the state answer");
                return;
            }
            if (where == Where::Url) {
                command.url = substitute(command.url, *value, brightStep, dimStep, reading);
            } else {
                if (reading == Reading::HueState) engine.writeTrace(command.body);
                command.body = substitute(command.body, *value, brightStep, dimStep, reading);
                if (reading == Reading::HueState) engine.writeTrace(command.body);
            }
            AwaitedRequest::send(engine, std::move(command), end);
        });
}

} // namespace pupitre
