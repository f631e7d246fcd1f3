#pragma once

// What the engine benchmarks share: a loopback peer that collects the bytes it receives, the
// engine on the Qt platform, and percentiles.

#include "engine/Emetteur.h"
#include "platform/qt/QtPlatform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "support/EngineProbe.h"

namespace pupitre::bench {

// A Global Caché unit's command port as seen by a benchmark: every byte received is appended.
class LoopbackPeer {
public:
    bool listen(const char* address, quint16 port) {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection()) {
                client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                QObject::connect(client, &QIODevice::readyRead, client, [this, client] { received += client->readAll(); });
            }
        });
        return server_.listen(QHostAddress(QString::fromLatin1(address)), port);
    }
    QByteArray received;

private:
    QTcpServer server_;
};

// Processes events until the condition holds; false when the bound passes first.
template <class Condition>
bool spinUntil(Condition holds, int boundMs = 5000) {
    QDeadlineTimer deadline(boundMs);
    while (!holds()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

struct EngineOnQt {
    explicit EngineOnQt(const std::string& unitAddress)
        : platform(storage.path()), engine(platform, EngineContext{}) {
        auto list = std::make_shared<pugi::xml_document>();
        std::string text = "<L><IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>" + unitAddress +
                           "</AdresseIPDirecte><AdresseModule>1</AdresseModule><AdresseConnecteur>1</AdresseConnecteur>"
                           "</IRT></L>";
        list->load_string(text.c_str());
        engine.setDeviceList(Emetteur::DeviceList::GlobalCache, list);
    }
    QTemporaryDir storage;
    QtPlatform platform;
    Emetteur engine;
};

inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t index = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

} // namespace pupitre::bench
