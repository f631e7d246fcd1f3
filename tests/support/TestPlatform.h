#pragma once

#include "FakeFonts.h"
#include "FakeHost.h"
#include "FakePictures.h"
#include "MemorySecureStore.h"
#include "MemoryStorage.h"
#include "RecordingUdp.h"
#include "ScriptedHttp.h"
#include "ScriptedTcp.h"
#include "VirtualLoop.h"
#include "platform/Platform.h"

#include <memory>
#include <vector>

namespace pupitre::test {

// The complete test backend: virtual clock, scripted HTTP and TCP, in-memory storage and
// keystore, fake pictures and fonts, a recording host.
class TestPlatform : public Platform {
public:
    TestPlatform();

    Loop& loop() override { return loopImpl; }
    Http& http() override { return httpImpl; }
    std::unique_ptr<TcpConnection> createTcpConnection() override;
    Udp& udp() override { return udpImpl; }
    Storage& storage() override { return storageImpl; }
    SecureStore& secureStore() override { return secureImpl; }
    Host& host() override { return hostImpl; }
    Pictures& pictures() override { return picturesImpl; }
    const Fonts& fonts() const override { return fontsImpl; }

    // Connections in creation order, for the test to play the peer.
    ScriptedTcp& tcp(std::size_t i) { return *tcpConnections.at(i); }

    VirtualLoop loopImpl;
    ScriptedHttp httpImpl;
    RecordingUdp udpImpl;
    MemoryStorage storageImpl;
    MemorySecureStore secureImpl;
    FakeHost hostImpl;
    FakePictures picturesImpl;
    FakeFonts fontsImpl;
    std::vector<ScriptedTcp*> tcpConnections; // owned by the code under test
};

} // namespace pupitre::test
