/*
 * Passes the record to HttpDriver::sendPlain with a blank request, relative brightness included.
 */
#include "engine/drivers/JeedomDriver.h"

#include "engine/drivers/HttpDriver.h"

namespace pupitre {

void JeedomDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    HttpDriver::sendPlain(engine, record, HttpRequest{}, end);
}

} // namespace pupitre
