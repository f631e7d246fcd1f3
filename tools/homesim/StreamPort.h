#pragma once

#include "DeviceLog.h"
#include "DeviceSettings.h"
#include "StreamConnection.h"
#include "StreamSession.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <memory>
#include <string>
#include <vector>

namespace pupitre::homesim {

// One TCP port of a device: accepts clients and gives each a session, or refuses them as the
// device's faults ask (nothing listening, or accepted and closed at once).
class StreamPort {
public:
    StreamPort(std::string device, DeviceLog& log, Faults faults, SessionFactory makeSession);
    ~StreamPort();
    StreamPort(const StreamPort&) = delete;
    StreamPort& operator=(const StreamPort&) = delete;

    // Port 0 takes any free port. With a closed port, the port is only chosen, not kept.
    bool listen(const QHostAddress& host, quint16 port, std::string& error);
    quint16 port() const { return port_; }
    std::vector<StreamConnection*> connections() const;
    int dropConnections();

private:
    void acceptPending();
    void refuse(QTcpSocket* socket);
    void forget(StreamConnection* connection);

    std::string device_;
    DeviceLog& log_;
    Faults faults_;
    SessionFactory makeSession_;
    quint16 port_ = 0;
    // Accepted sockets are children of the server, so it must outlive the connections.
    QTcpServer server_;
    std::vector<std::unique_ptr<StreamConnection>> connections_;
    QObject context_;
};

} // namespace pupitre::homesim
