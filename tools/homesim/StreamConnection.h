#pragma once

#include "DeviceLog.h"
#include "DeviceSettings.h"
#include "StreamSession.h"

#include <QObject>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <string>

namespace pupitre::homesim {

// One accepted TCP connection of a device: reads it for its session, applies the device's
// faults (close after N bytes, late answers) and logs its opening, its closing and what is sent.
class StreamConnection {
public:
    StreamConnection(QTcpSocket* socket, const std::string& device, DeviceLog& log, Faults faults,
                     std::function<void(StreamConnection*)> closed);
    ~StreamConnection();
    StreamConnection(const StreamConnection&) = delete;
    StreamConnection& operator=(const StreamConnection&) = delete;

    void start(const SessionFactory& makeSession);
    // Writes the bytes (after the fault delay, if any) and logs them as "send".
    void send(const QByteArray& bytes);
    void close();
    // Closes once what was given to send has gone out (after the fault delay, if any).
    void closeAfterSending();
    void logReceived(const QByteArray& bytes, const DeviceLog::Fields& extra = DeviceLog::Fields::object());

    bool isOpen() const { return open_; }
    StreamSession* session() const { return session_.get(); }
    // Timers of the session are bound to it, so that none outlives the connection.
    QObject& context() { return context_; }

private:
    void readAvailable();
    void write(const QByteArray& bytes);
    void lost(const char* by);
    DeviceLog::Fields where() const;

    QTcpSocket* socket_;
    std::string device_;
    DeviceLog& log_;
    Faults faults_;
    std::function<void(StreamConnection*)> closed_;
    std::string peer_;
    quint16 localPort_;
    long long received_ = 0;
    bool open_ = true;
    std::unique_ptr<StreamSession> session_;
    QObject context_;
};

} // namespace pupitre::homesim
