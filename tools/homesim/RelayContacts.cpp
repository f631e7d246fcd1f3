/*
 * Measures relay pulses by pairing lines: a closing line stores the time under its connector, and
 * the next opening line takes it out and reports the difference.
 */
#include "RelayContacts.h"

namespace pupitre::homesim {

DeviceLog::Fields RelayContacts::onCommand(const std::string& command) {
    DeviceLog::Fields extra = DeviceLog::Fields::object();
    const std::string prefix = "setstate,";
    if (command.rfind(prefix, 0) != 0) return extra;
    std::size_t comma = command.find(',', prefix.size());
    if (comma == std::string::npos) return extra;
    std::string connector = command.substr(prefix.size(), comma - prefix.size());
    // For "setstate,1:2,1" the connector is "1:2" and the state "1"; a line end left on the
    // command would match neither state.
    std::string state = command.substr(comma + 1);
    qint64 now = clock_.elapsed();
    if (state == "1") {
        closedAt_.try_emplace(connector, now); // closing a closed contact keeps the first time
    } else if (state == "0") {
        auto closed = closedAt_.find(connector);
        if (closed == closedAt_.end()) return extra;
        extra["pulse"] = {{"connector", connector}, {"ms", now - closed->second}};
        closedAt_.erase(closed);
    }
    return extra;
}

} // namespace pupitre::homesim
