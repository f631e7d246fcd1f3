#pragma once

#include "DeviceLog.h"

#include <QElapsedTimer>

#include <map>
#include <string>

namespace pupitre::homesim {

// The relay contacts of one Global Caché unit, across all its client connections: a
// "setstate,m:c,1" closes contact m:c, a later "setstate,m:c,0" opens it again and tells how
// long the pulse lasted, whichever connection each line came on.
class RelayContacts {
public:
    RelayContacts() { clock_.start(); }
    // The fields a command adds to its log line: "pulse" {"connector", "ms"} when it opens a
    // contact that an earlier line closed; nothing otherwise.
    DeviceLog::Fields onCommand(const std::string& command);

private:
    QElapsedTimer clock_;
    std::map<std::string, qint64> closedAt_;
};

} // namespace pupitre::homesim
