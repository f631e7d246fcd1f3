/*
 * Binds one UDP socket and logs each valid datagram that arrives, with its sender and, for a magic
 * packet, the address it is meant to wake. Nothing is sent back.
 */
#include "UdpListener.h"

#include "framing/MagicPacket.h"

#include <QNetworkDatagram>

namespace pupitre::homesim {

bool UdpListener::start(std::string& error) {
    if (!socket_.bind(settings_.host, settings_.port)) {
        error = "device \"" + name() + "\": cannot bind " + settings_.host.toString().toStdString() +
                ":" + std::to_string(settings_.port) + ": " + socket_.errorString().toStdString();
        return false;
    }
    // Asked of the socket because a configured port 0 lets the system choose.
    port_ = socket_.localPort();
    QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] { readPending(); });
    return true;
}

void UdpListener::readPending() {
    // Qt does not signal again for datagrams left unread, so all that are waiting are taken now.
    while (socket_.hasPendingDatagrams()) {
        QNetworkDatagram datagram = socket_.receiveDatagram();
        if (!datagram.isValid()) continue;
        QByteArray bytes = datagram.data();
        DeviceLog::Fields fields = DeviceLog::Fields::object();
        fields["port"] = port_;
        DeviceLog::addBytes(fields, bytes);
        // The view points into bytes, which must live until the target has been copied out.
        std::optional<std::string> target =
            MagicPacket::targetOf(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        if (target) fields["wol"] = {{"mac", *target}};
        log_.write(name(), "receive",
                   datagram.senderAddress().toString().toStdString() + ":" +
                       std::to_string(datagram.senderPort()),
                   fields);
    }
}

} // namespace pupitre::homesim
