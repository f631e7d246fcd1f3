/*
 * Decides whether a "sendir" command may emit on its connector, by keeping for each connector the
 * clock time at which its last accepted code ends.
 */
#include "InfraredPorts.h"

namespace pupitre::homesim {

std::optional<InfraredPorts::Emission> InfraredPorts::onCommand(const std::string& command) {
    const std::string prefix = "sendir,";
    if (command.rfind(prefix, 0) != 0) return std::nullopt;
    Emission emission;
    std::size_t comma = command.find(',', prefix.size());
    emission.connector = command.substr(prefix.size(), comma == std::string::npos ? std::string::npos : comma - prefix.size());
    if (comma != std::string::npos) {
        std::size_t next = command.find(',', comma + 1);
        emission.id = command.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    }
    qint64 now = clock_.elapsed();
    auto busy = emittingUntil_.find(emission.connector);
    // A refused code does not extend the wait. With busyMs_ at 200, a code accepted at 1000 blocks
    // its connector until 1200: one at 1199 is refused, one at 1200 accepted.
    if (busy != emittingUntil_.end() && now < busy->second) return emission;
    emission.accepted = true;
    emission.endsInMs = busyMs_;
    emittingUntil_[emission.connector] = now + busyMs_;
    return emission;
}

} // namespace pupitre::homesim
