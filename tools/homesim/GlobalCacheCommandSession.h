#pragma once

#include "InfraredPorts.h"
#include "LearnerCode.h"
#include "RelayContacts.h"
#include "StreamSession.h"
#include "framing/LineSplitter.h"

#include <QTimer>

#include <string>

namespace pupitre::homesim {

// The command port (4998) of a Global Caché unit: logs each line with its end-of-line bytes and
// answers the IR learner commands ("get_IRL", "stop_IRL") when the unit has them. The unit's
// relay contacts add the length of each pulse to the line that ends it; its infrared
// connectors answer each "sendir" with "completeir" when the code has been emitted, or with
// "busyIR" when the connector is still emitting, and mark the line with "emission". A learner
// that hears a code by itself sends it, followed by CR, to the client that turned it on.
class GlobalCacheCommandSession : public StreamSession {
public:
    GlobalCacheCommandSession(StreamConnection& connection, bool hasLearnerCommands, RelayContacts& contacts,
                              InfraredPorts& infrared, const LearnerCode& learns = {});
    void received(const QByteArray& bytes) override;
    void closing() override;
    // Whether this client has turned the learner on (learned codes are sent to it).
    bool learning() const { return learning_; }

    // A line without an end of line is logged once the client has been quiet this long.
    static constexpr int quietMs = 100;

private:
    void handleLine(const std::string& line);
    void answerEmission(const InfraredPorts::Emission& emission);

    LineSplitter lines_;
    QTimer quiet_;
    bool hasLearnerCommands_;
    RelayContacts& contacts_;
    InfraredPorts& infrared_;
    const LearnerCode learns_;
    bool learning_ = false;
};

} // namespace pupitre::homesim
