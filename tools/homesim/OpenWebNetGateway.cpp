/*
 * Runs the listening side of a simulated gateway and links its sessions together. configure()
 * reads the handshake rules, start() opens a port whose connections each get a session built with
 * them, and frames accepted by one session are passed to the others through toEventSessions().
 */
#include "OpenWebNetGateway.h"

#include "ConfigFields.h"
#include "engine/connections/OpenPassword.h"

namespace pupitre::homesim {

bool OpenWebNetGateway::configure(std::string& error) {
    ConfigFields fields(settings_.config, "device \"" + name() + "\"");
    std::string handshake = "accept";
    fields.text("handshake", handshake).text("password", rules_.password).text("nonce", rules_.nonce);
    if (fields.ok() && handshake != "accept" && handshake != "refuse")
        fields.fail("\"handshake\" must be \"accept\" or \"refuse\"");
    // Computes a trial answer with the nonce "1", since a password is usable only if an answer can
    // be computed from it.
    if (fields.ok() && fields.has("password") && !OpenPassword::answer(rules_.password, "1"))
        fields.fail("\"password\" must be digits (a number below 4294967296)");
    if (fields.ok() && fields.has("nonce") && !OpenPassword::nonceOf("*#" + rules_.nonce + "##"))
        fields.fail("\"nonce\" must be digits");
    rules_.refuseSessions = handshake == "refuse";
    error = fields.error();
    return fields.ok();
}

bool OpenWebNetGateway::start(std::string& error) {
    listener_ = std::make_unique<StreamPort>(name(), log_, settings_.faults, [this](StreamConnection& connection) {
        return std::make_unique<OpenWebNetSession>(connection, rules_,
                                                   [this](const std::string& frame) { toEventSessions(frame); });
    });
    if (!listener_->listen(settings_.host, settings_.port, error)) return false;
    port_ = listener_->port();
    return true;
}

void OpenWebNetGateway::toEventSessions(const std::string& frame) {
    // Visits every connection; the cast skips those without a session of this type, and
    // reportEvent() ignores sessions that are not in event mode.
    for (StreamConnection* connection : listener_->connections())
        if (auto* session = dynamic_cast<OpenWebNetSession*>(connection->session())) session->reportEvent(frame);
}

std::optional<int> OpenWebNetGateway::dropConnections() {
    // Before start() there is no listener, and the count is zero.
    return listener_ ? listener_->dropConnections() : 0;
}

} // namespace pupitre::homesim
