#include "platform/qt/QtUdp.h"

#include <QHostInfo>
#include <QUdpSocket>

namespace pupitre {

namespace {

QHostAddress preferredAddress(const QList<QHostAddress>& addresses) {
    for (const QHostAddress& a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
    return addresses.isEmpty() ? QHostAddress() : addresses.first();
}

} // namespace

bool QtUdp::sendTo(const QHostAddress& address, std::uint16_t port, const std::string& bytes) {
    if (address.isNull()) return false;
    // Qt turns broadcasting on for every UDP socket, so broadcast addresses need nothing more.
    QUdpSocket socket;
    const qint64 sent = socket.writeDatagram(bytes.data(), qint64(bytes.size()), address, port);
    return sent == qint64(bytes.size());
}

void QtUdp::sendDatagram(const std::string& host, std::uint16_t port, const std::string& bytes) {
    const QString name = QString::fromStdString(host);
    if (QHostAddress address; address.setAddress(name)) {
        sendTo(address, port, bytes);
        return;
    }
    // Like any transport failure of a command, an unknown host is silent.
    QHostInfo::lookupHost(name, &context_, [port, bytes](const QHostInfo& info) {
        if (info.error() == QHostInfo::NoError) sendTo(preferredAddress(info.addresses()), port, bytes);
    });
}

} // namespace pupitre
