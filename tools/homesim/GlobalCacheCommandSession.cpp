#include "GlobalCacheCommandSession.h"

#include "StreamConnection.h"

namespace pupitre::homesim {

namespace {

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

} // namespace

GlobalCacheCommandSession::GlobalCacheCommandSession(StreamConnection& connection,
                                                     bool hasLearnerCommands)
    : StreamSession(connection), hasLearnerCommands_(hasLearnerCommands) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    QObject::connect(&quiet_, &QTimer::timeout, &quiet_, [this] { handleLine(lines_.takeRest()); });
}

void GlobalCacheCommandSession::received(const QByteArray& bytes) {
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
    connection_.logReceived(QByteArray::fromStdString(line));
    // A unit acts on a command once its CR has come; a line cut short is only logged.
    if (!hasLearnerCommands_ || line.empty() || (line.back() != '\r' && line.back() != '\n')) return;
    std::string command = withoutLineEnd(line);
    if (command == "get_IRL") {
        learning_ = true;
        connection_.send("IR Learner Enabled\r");
    } else if (command == "stop_IRL") {
        learning_ = false;
        connection_.send("IR Learner Disabled\r");
    }
}

} // namespace pupitre::homesim
