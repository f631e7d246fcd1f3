#include "support/WaitUntil.h"
#include "platform/qt/QtTcpConnection.h"
#include "platform/qt/QtUdp.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace pupitre::test {
namespace {

// A connection whose events are recorded, against an in-process server on loopback.
class QtTcpConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        connection = std::make_unique<QtTcpConnection>();
        listen(*connection);
    }

    void listen(TcpConnection& c) {
        TcpConnection::Listener l;
        l.connected = [this] { ++connected; };
        l.data = [this](const std::string& bytes) { data += bytes; };
        l.closed = [this] { ++closed; };
        l.error = [this](const std::string& e) { errors.push_back(e); };
        c.setListener(std::move(l));
    }

    // Connects and gives the server's side of the connection.
    QTcpSocket* connectToServer() {
        const int before = connected;
        connection->connectTo("127.0.0.1", server.serverPort());
        EXPECT_TRUE(waitUntil([&] { return connected == before + 1 && server.hasPendingConnections(); }));
        return server.nextPendingConnection();
    }

    static QByteArray readUntil(QTcpSocket& peer, qsizetype size) {
        QByteArray got;
        waitUntil([&] {
            got += peer.readAll();
            return got.size() >= size;
        });
        return got;
    }

    QTcpServer server;
    std::unique_ptr<QtTcpConnection> connection;
    int connected = 0;
    int closed = 0;
    std::string data;
    std::vector<std::string> errors;
};

TEST_F(QtTcpConnectionTest, ConnectExchangeAndPeerClose) {
    EXPECT_FALSE(connection->write("early")) << "written before any connection";

    QPointer<QTcpSocket> peer = connectToServer();
    ASSERT_TRUE(peer);
    EXPECT_EQ(connection->state(), TcpConnection::State::Connected);

    peer->write("completeir,1:1,1\r");
    EXPECT_TRUE(waitUntil([&] { return data == "completeir,1:1,1\r"; })) << data;
    EXPECT_TRUE(connection->write("sendir,1:1,1,38000,1,1,4,4\r\n"));
    EXPECT_EQ(readUntil(*peer, 28), "sendir,1:1,1,38000,1,1,4,4\r\n");

    peer->disconnectFromHost();
    EXPECT_TRUE(waitUntil([&] { return closed == 1; }));
    EXPECT_EQ(connection->state(), TcpConnection::State::Disconnected);
    EXPECT_FALSE(connection->write("late"));
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The same connection object reconnects.
    connectToServer();
    EXPECT_TRUE(connection->isConnected());
}

TEST_F(QtTcpConnectionTest, CloseDeliversWhatWasWrittenAndSendsNoClosedEvent) {
    QPointer<QTcpSocket> peer = connectToServer();
    ASSERT_TRUE(peer);
    bool peerSawClose = false;
    QObject::connect(peer, &QTcpSocket::disconnected, [&] { peerSawClose = true; });

    EXPECT_TRUE(connection->write("*1*1*12##"));
    connection->close();

    EXPECT_EQ(connection->state(), TcpConnection::State::Disconnected);
    EXPECT_EQ(readUntil(*peer, 9), "*1*1*12##");
    EXPECT_TRUE(waitUntil([&] { return peerSawClose; }));
    settle();
    EXPECT_EQ(closed, 0);
}

TEST_F(QtTcpConnectionTest, RefusedConnectionReportsAnError) {
    const quint16 port = server.serverPort();
    server.close();

    connection->connectTo("127.0.0.1", port);
    EXPECT_EQ(connection->state(), TcpConnection::State::Connecting);
    EXPECT_FALSE(connection->write("x"));

    ASSERT_TRUE(waitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(connection->state(), TcpConnection::State::Disconnected);
}

TEST_F(QtTcpConnectionTest, ListenerMayDestroyTheConnectionFromItsClosedEvent) {
    QPointer<QTcpSocket> peer = connectToServer();
    ASSERT_TRUE(peer);
    TcpConnection::Listener l;
    l.closed = [this] { connection.reset(); };
    connection->setListener(std::move(l));

    peer->disconnectFromHost();

    EXPECT_TRUE(waitUntil([&] { return connection == nullptr; }));
    settle(); // the retired socket is deleted on a later turn
}

TEST(QtUdpTest, DatagramReachesABoundSocket) {
    const std::string hosts[] = {"127.0.0.1", "localhost"};
    for (const std::string& host : hosts) {
        SCOPED_TRACE(host);
        QUdpSocket receiver;
        ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
        const std::string bytes("\xff\xff\xff\xff\xff\xff\x00\x11", 8);
        QtUdp udp;

        udp.sendDatagram(host, receiver.localPort(), bytes);

        ASSERT_TRUE(waitUntil([&] { return receiver.hasPendingDatagrams(); }));
        const QByteArray got = receiver.receiveDatagram().data();
        EXPECT_EQ(std::string(got.constData(), std::size_t(got.size())), bytes);
    }
}

} // namespace
} // namespace pupitre::test
