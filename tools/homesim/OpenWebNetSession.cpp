#include "OpenWebNetSession.h"

#include "StreamConnection.h"

namespace pupitre::homesim {

OpenWebNetSession::OpenWebNetSession(StreamConnection& connection, bool refuseChannel)
    : StreamSession(connection), refuseChannel_(refuseChannel) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    QObject::connect(&quiet_, &QTimer::timeout, &quiet_, [this] { logRest(); });
}

void OpenWebNetSession::opened() { connection_.send(ack); }

void OpenWebNetSession::received(const QByteArray& bytes) {
    quiet_.stop();
    for (const std::string& frame :
         frames_.feed(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        handleFrame(frame);
    if (frames_.hasRest()) quiet_.start();
}

void OpenWebNetSession::closing() {
    quiet_.stop();
    if (frames_.hasRest()) logRest();
}

void OpenWebNetSession::logRest() {
    DeviceLog::Fields extra = DeviceLog::Fields::object();
    extra["partial"] = true;
    connection_.logReceived(QByteArray::fromStdString(frames_.takeRest()), extra);
}

void OpenWebNetSession::handleFrame(const std::string& frame) {
    connection_.logReceived(QByteArray::fromStdString(frame));
    if (channelOpen_) {
        connection_.send(ack);
    } else if (frame == commandChannel && !refuseChannel_) {
        channelOpen_ = true;
        connection_.send(ack);
    } else {
        connection_.send(nack);
    }
}

} // namespace pupitre::homesim
