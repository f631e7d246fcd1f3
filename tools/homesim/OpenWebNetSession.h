#pragma once

#include "StreamSession.h"
#include "framing/OwnFrameSplitter.h"

#include <QTimer>

#include <string>

namespace pupitre::homesim {

// One client of an OpenWebNet gateway: greeted with "*#*1##"; "*99*0##" asks for a command
// channel, acknowledged with "*#*1##" (or refused with "*#*0##"); on an open channel every
// frame is acknowledged. Each frame is logged on its own.
class OpenWebNetSession : public StreamSession {
public:
    OpenWebNetSession(StreamConnection& connection, bool refuseChannel);
    void opened() override;
    void received(const QByteArray& bytes) override;
    void closing() override;

    static constexpr const char* ack = "*#*1##";
    static constexpr const char* nack = "*#*0##";
    static constexpr const char* commandChannel = "*99*0##";
    // An unfinished frame is logged once the client has been quiet this long.
    static constexpr int quietMs = 100;

private:
    void handleFrame(const std::string& frame);
    void logRest();

    OwnFrameSplitter frames_;
    QTimer quiet_;
    bool refuseChannel_;
    bool channelOpen_ = false;
};

} // namespace pupitre::homesim
