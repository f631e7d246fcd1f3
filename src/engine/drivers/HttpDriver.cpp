/*
 * Turns a record into one awaited HTTP request, or into a state request and a command when the
 * brightness is relative. A record with `URL` goes through sendWithBase; the others get their
 * authorization header in send and go on to sendPlain, which JeedomDriver calls too. The step's
 * end is handed on to AwaitedRequest or BrightnessAdjustment, so no method here calls it.
 */
#include "engine/drivers/HttpDriver.h"

#include "engine/Base64.h"
#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/drivers/AwaitedRequest.h"
#include "engine/drivers/BrightnessAdjustment.h"

namespace pupitre {

using F = CommandRecord;

void HttpDriver::send(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    if (!F::field(record, "URL").empty()) {
        sendWithBase(engine, record, end);
        return;
    }
    HttpRequest command;
    std::string login = F::field(record, "URL_Lgn"), password = F::field(record, "URL_PWD");
    // Both parts are needed for the header; with a login alone the request goes out without
    // authorization.
    if (!login.empty() && !password.empty())
        command.headers.emplace_back("Authorization", "Basic " + Base64::encode(login + ":" + password));
    sendPlain(engine, record, std::move(command), end);
}

void HttpDriver::sendWithBase(Emetteur& engine, pugi::xml_node record, StepEnd end) {
    // The device URL is configuration text, sent as it stands.
    HttpRequest command{.url = F::field(record, "URL") + F::commandText(record)};
    std::string json = F::field(record, "HTTPJSN");
    std::string method = F::field(record, "HTTPMTHDJSN");
    // The record's method counts only along with a body. Without JSON the request keeps the
    // default method of HttpRequest, although the field is still traced.
    if (!json.empty()) {
        command.headers.emplace_back("Content-type", "application/json");
        command.body = json;
        command.method = method;
    }
    engine.writeTrace(json);
    engine.writeTrace(method);
    engine.writeTrace(AwaitedRequest::traceable(command.url));
    AwaitedRequest::send(engine, std::move(command), end);
}

void HttpDriver::sendPlain(Emetteur& engine, pugi::xml_node record, HttpRequest command, StepEnd end) {
    command.url = F::commandText(record);
    // An adjustment needs both a state URL to read from and a mark in the command text. When
    // either is missing, the text goes out as the URL unchanged.
    if (!F::hasField(record, "URL_Ett") || !BrightnessAdjustment::marks(command.url)) {
        AwaitedRequest::send(engine, std::move(command), end);
        return;
    }
    // Built before command is moved away below, since its headers are copied from there.
    HttpRequest state{
        .url = F::field(record, "URL_Prfx") + F::field(record, "URL_Ett"),
        .headers = command.headers, // the same authorization, if any
    };
    BrightnessAdjustment::run(engine, std::move(state), std::move(command), BrightnessAdjustment::Where::Url,
                              BrightnessAdjustment::Reading::Number, record, end);
}

} // namespace pupitre
