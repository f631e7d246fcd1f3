#pragma once

#include "engine/connections/Socket4GC.h"
#include "platform/Loop.h"
#include "platform/Timer.h"

#include <functional>
#include <memory>
#include <string>

namespace pupitre {

// A short connection of its own to a Global Caché unit's command port: it connects, writes one
// line (end-of-line mode "2") and closes, so that the line reaches its unit whatever the shared
// infrared connection is doing meanwhile. It gives up when the connection is refused or breaks,
// or when the line has not gone out within the time allowed (a unit that does not answer).
class OneLineConnection {
public:
    // done runs once, when the line is written or the attempt is given up; never inside the
    // constructor.
    OneLineConnection(std::unique_ptr<TcpConnection> tcp, Loop& loop, const std::string& host, std::uint16_t port,
                      const std::string& line, int giveUpAfterMs, std::function<void(bool written)> done);
    OneLineConnection(const OneLineConnection&) = delete;
    OneLineConnection& operator=(const OneLineConnection&) = delete;

    bool finished() const { return finished_; }
    Socket4GC& connection() { return connection_; }

private:
    void finish(bool written);

    Socket4GC connection_;
    Timer giveUp_;
    std::function<void(bool)> done_;
    bool finished_ = false;
};

} // namespace pupitre
