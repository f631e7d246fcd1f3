/*
 * Builds the test backend's parts around one virtual loop and hands out scripted connections while
 * remembering where they are.
 */
#include "TestPlatform.h"

namespace pupitre::test {

TestPlatform::TestPlatform() : secureImpl(loopImpl), picturesImpl(loopImpl, storageImpl) {}

std::unique_ptr<TcpConnection> TestPlatform::createTcpConnection() {
    auto tcp = std::make_unique<ScriptedTcp>(std::make_shared<ScriptedTcp::Log>());
    tcpConnections.push_back(tcp.get());
    return tcp;
}

} // namespace pupitre::test
