/*
 * Turns the bytes of one command connection into lines, logs each, and answers those that call for
 * it. Bytes go from received() through the line splitter to handleLine(), where the relay contacts
 * and infrared connectors act on the command before the line is logged and replies are sent. The
 * quiet timer and closing() pass on a line that never got its end.
 */
#include "GlobalCacheCommandSession.h"

#include "StreamConnection.h"

#include <QTimer>

namespace pupitre::homesim {

namespace {

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

} // namespace

GlobalCacheCommandSession::GlobalCacheCommandSession(StreamConnection& connection, bool hasLearnerCommands,
                                                     RelayContacts& contacts, InfraredPorts& infrared,
                                                     const LearnerCode& learns)
    : StreamSession(connection), hasLearnerCommands_(hasLearnerCommands), contacts_(contacts), infrared_(infrared),
      learns_(learns) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    // The timer is its own context object, so this handler goes away with quiet_, a member of the
    // session it captures.
    QObject::connect(&quiet_, &QTimer::timeout, &quiet_, [this] { handleLine(lines_.takeRest()); });
}

void GlobalCacheCommandSession::received(const QByteArray& bytes) {
    // Restarted by each reception, so quietMs counts from the last bytes: "get" at 0 ms and "_IRL"
    // at 60 ms, with no CR, are logged together at about 160 ms.
    quiet_.stop();
    for (const std::string& line :
         lines_.feed(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        handleLine(line);
    if (lines_.hasRest()) quiet_.start();
}

void GlobalCacheCommandSession::closing() {
    quiet_.stop();
    if (lines_.hasRest()) handleLine(lines_.takeRest());
}

void GlobalCacheCommandSession::handleLine(const std::string& line) {
    // A unit acts on a command once its CR has come; a line cut short is only logged.
    bool complete = !line.empty() && (line.back() == '\r' || line.back() == '\n');
    std::string command = withoutLineEnd(line);
    // The contacts and connectors come before the log call because what they report belongs to the
    // entry of this same line.
    DeviceLog::Fields extra = complete ? contacts_.onCommand(command) : DeviceLog::Fields::object();
    std::optional<InfraredPorts::Emission> emission;
    if (complete) emission = infrared_.onCommand(command);
    if (emission) extra["emission"] = emission->accepted ? "accepted" : "busy";
    connection_.logReceived(QByteArray::fromStdString(line), extra);
    if (emission) answerEmission(*emission);
    if (!hasLearnerCommands_ || !complete) return;
    if (command == "get_IRL") {
        learning_ = true;
        connection_.send("IR Learner Enabled\r");
        if (learns_.enabled()) {
            // The timer goes with the connection; a learner turned off meanwhile sends nothing.
            QTimer::singleShot(learns_.afterMs, Qt::PreciseTimer, &connection_.context(), [this] {
                if (learning_) connection_.send(QByteArray::fromStdString(learns_.code + "\r"));
            });
        }
    } else if (command == "stop_IRL") {
        learning_ = false;
        connection_.send("IR Learner Disabled\r");
    }
}

void GlobalCacheCommandSession::answerEmission(const InfraredPorts::Emission& emission) {
    if (!emission.accepted) {
        connection_.send(QByteArray::fromStdString(emission.answerNow()));
        return;
    }
    QByteArray completion = QByteArray::fromStdString(emission.completion());
    if (emission.endsInMs <= 0) {
        connection_.send(completion);
        return;
    }
    StreamConnection* connection = &connection_;
    // Captures the finished text, not the emission: that is a local of handleLine(), gone when the
    // timer fires.
    QTimer::singleShot(emission.endsInMs, Qt::PreciseTimer, &connection_.context(),
                       [connection, completion] { connection->send(completion); });
}

} // namespace pupitre::homesim
