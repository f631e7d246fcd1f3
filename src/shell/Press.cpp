/*
 * Keeps a press in a single pointer: port_ is non-null while the handle holds it. Moving, walking
 * and ending take the pointer out before acting on it, so a press is not ended twice, and calls on
 * an empty handle do nothing.
 */
#include "shell/Press.h"

#include "engine/Emetteur.h"
#include "shell/PressPort.h"

#include <utility>

namespace pupitre {

Press::Press(Press&& other) noexcept
    : port_(std::exchange(other.port_, nullptr)), serial_(other.serial_) {}

Press& Press::operator=(Press&& other) noexcept {
    if (this != &other) {
        // The press held here must end before its port and serial are overwritten.
        end();
        port_ = std::exchange(other.port_, nullptr);
        serial_ = other.serial_;
    }
    return *this;
}

Press::~Press() { end(); }

void Press::walk(Sequence av, Sequence dom, const std::string& appuiDomPrems) {
    PressPort* port = std::exchange(port_, nullptr);
    if (port) port->engine().traiteSequence(std::move(av), std::move(dom), appuiDomPrems);
}

void Press::walkDomotics(Sequence dom) {
    PressPort* port = std::exchange(port_, nullptr);
    if (port) port->engine().initSequenceDOM(std::move(dom));
}

void Press::send(Sequence record) {
    if (port_) port_->engine().AV_Commande(std::move(record));
}

void Press::end() {
    if (PressPort* port = std::exchange(port_, nullptr)) port->end(serial_);
}

} // namespace pupitre
