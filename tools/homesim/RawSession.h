#pragma once

#include "StreamSession.h"
#include "framing/EiscpReader.h"

namespace pupitre::homesim {

// A connection whose bytes have no framing the device cares about (serial-over-Ethernet, the
// serial ports of a Global Caché unit, a USB-UIRT bridge): every reception is logged as it came,
// with the data of the eISCP frames it completes under "iscp".
class RawSession : public StreamSession {
public:
    using StreamSession::StreamSession;
    void received(const QByteArray& bytes) override;

private:
    EiscpReader eiscp_;
};

} // namespace pupitre::homesim
