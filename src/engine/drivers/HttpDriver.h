#pragma once

#include "engine/drivers/Driver.h"
#include "platform/Http.h"

namespace pupitre {

// "3": an HTTP request. With `URL`: the base URL and the command text, with an optional JSON
// body and method. Without: the command text as the whole URL, with Basic authorization from
// `URL_Lgn` / `URL_PWD` and the relative brightness commands. The step ends on the answer or
// the failure of the command request; like every request of the engine, both wait at most the
// engine's request timeout for data.
class HttpDriver : public Driver {
public:
    void send(Emetteur& engine, pugi::xml_node record, StepEnd end) override;

    // Without `URL` (shared with Jeedom): the command text as URL, a brightness adjustment when
    // the record asks for one.
    static void sendPlain(Emetteur& engine, pugi::xml_node record, HttpRequest command, StepEnd end);

private:
    static void sendWithBase(Emetteur& engine, pugi::xml_node record, StepEnd end);
};

} // namespace pupitre
