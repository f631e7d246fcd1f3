/*
 * Sends UDP datagrams to two simulated devices and checks that each is logged byte for byte, with
 * a wol field only where the payload is a valid Wake-on-LAN packet. The test waits for no answer
 * on its socket; it watches the log until four lines are there.
 */
#include "support/HomesimProcess.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace pupitre::test {
namespace {

using nlohmann::json;

// Six FF bytes, then the address repeated: 16 copies give 6 + 16 * 6 = 102 bytes, 15 copies give
// 96.
QByteArray magicPacket(const QByteArray& mac, int copies = 16) {
    QByteArray packet(6, char(0xFF));
    for (int i = 0; i < copies; ++i) packet += mac;
    return packet;
}

TEST(UdpListener, LogsDatagramsAndDecodesOnlyValidMagicPackets) {
    HomesimProcess home(json{{"devices", {{"eventghost", {{"kind", "eventghost"}}}, {"wol", {{"kind", "wol"}}}}}});
    ASSERT_TRUE(home.start());
    QByteArray mac = QByteArray::fromHex("001a2bc4d5e6");
    QByteArray wrongCopy = magicPacket(mac);
    // Byte 100 lies in the last copy (bytes 96 to 101), where d5 becomes 00.
    wrongCopy[100] = 0;
    struct Case {
        const char* device;
        QByteArray datagram;
        json wol; // null: no "wol" field
    } cases[] = {
        {"eventghost", "Salon.TV.On", nullptr},
        {"wol", magicPacket(mac), {{"mac", "00:1A:2B:C4:D5:E6"}}},
        {"wol", magicPacket(mac, 15), nullptr},
        {"wol", wrongCopy, nullptr},
    };
    QUdpSocket sender;
    for (const Case& c : cases)
        sender.writeDatagram(c.datagram, QHostAddress(QString::fromStdString(home.host(c.device))),
                             quint16(home.port(c.device)));
    ASSERT_TRUE(home.waitUntil([](const std::vector<json>& log) { return log.size() >= 4; }));

    std::vector<json> lines = home.received("wol");
    std::vector<json> eventghost = home.received("eventghost");
    ASSERT_EQ(eventghost.size(), 1u);
    ASSERT_EQ(lines.size(), 3u);
    // The log is read per device; putting the eventghost line first makes lines[i] match cases[i].
    lines.insert(lines.begin(), eventghost[0]);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Case& c = cases[i];
        // Datagrams to one port arrive in the order sent on loopback.
        EXPECT_EQ(lines[i]["hex"], c.datagram.toHex().toStdString()) << i;
        if (c.wol.is_null())
            EXPECT_FALSE(lines[i].contains("wol")) << i;
        else
            EXPECT_EQ(lines[i]["wol"], c.wol) << i;
    }
    EXPECT_EQ(lines[0]["text"], "Salon.TV.On");
}

} // namespace
} // namespace pupitre::test
