#include "OpenWebNetGateway.h"

#include "ConfigFields.h"
#include "OpenWebNetSession.h"

namespace pupitre::homesim {

bool OpenWebNetGateway::configure(std::string& error) {
    ConfigFields fields(settings_.config, "device \"" + name() + "\"");
    std::string handshake = "accept";
    fields.text("handshake", handshake);
    if (handshake != "accept" && handshake != "refuse")
        fields.fail("\"handshake\" must be \"accept\" or \"refuse\"");
    refuseChannel_ = handshake == "refuse";
    error = fields.error();
    return fields.ok();
}

bool OpenWebNetGateway::start(std::string& error) {
    bool refuse = refuseChannel_;
    listener_ = std::make_unique<StreamPort>(
        name(), log_, settings_.faults, [refuse](StreamConnection& connection) {
            return std::make_unique<OpenWebNetSession>(connection, refuse);
        });
    if (!listener_->listen(settings_.host, settings_.port, error)) return false;
    port_ = listener_->port();
    return true;
}

std::optional<int> OpenWebNetGateway::dropConnections() {
    return listener_ ? listener_->dropConnections() : 0;
}

} // namespace pupitre::homesim
