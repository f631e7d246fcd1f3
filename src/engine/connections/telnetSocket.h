#pragma once

#include "engine/EngineFailure.h"
#include "engine/connections/telnetEvent.h"
#include "platform/Loop.h"
#include "platform/TcpConnection.h"
#include "platform/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pupitre {

// A telnet-style TCP client connection that writes command lines: to a serial-over-Ethernet
// adapter or to the network bridge of a USB-UIRT. It connects on demand, keeps one command
// waiting while it connects (a later one replaces it), writes each command followed by its
// end-of-line characters or inside an ISCP frame, and stays open for the next command.
// Data received from the peer is ignored. A command that cannot go out ends at once, told to
// onFailure: the connection was refused or broke, the peer closed it first, the write failed,
// or (once watched) the connection was not made in time. Nothing is left waiting then; the next
// command connects afresh.
class telnetSocket {
public:
    explicit telnetSocket(std::unique_ptr<TcpConnection> tcp, std::string host = {}, std::uint16_t port = 0,
                          std::string endOfLineMode = {});
    virtual ~telnetSocket();
    telnetSocket(const telnetSocket&) = delete;
    telnetSocket& operator=(const telnetSocket&) = delete;

    // Changing the host or the port of an open (or opening) connection closes it first; the
    // next command opens it to the new address.
    const std::string& curHost() const { return host_; }
    void setCurHost(const std::string& host);
    std::uint16_t curPort() const { return port_; }
    void setCurPort(std::uint16_t port);
    // The end-of-line characters of the current mode.
    std::string curCR();
    const std::string& endOfLineMode() const { return endOfLineMode_; }
    void setCurCR(const std::string& mode) { endOfLineMode_ = mode; }
    // Text framing (true) or ISCP frames (false).
    bool modeASCII();
    void setModeASCII(bool textFraming) { textFraming_ = textFraming; }
    bool textFraming() const { return textFraming_; }

    void setConnexionProp(const std::string& host, std::uint16_t port, const std::string& endOfLineMode,
                          bool textFraming);
    // Starts connecting when there is a host and a port and no connection is open or opening.
    void startConnexion();
    // Writes the command now when connected, otherwise keeps it waiting and connects.
    void sendCommande(const std::string& text);
    // Closes on purpose; the waiting command, if any, is dropped.
    void close();

    const std::string& pendingCommand() const { return pending_; }
    bool isConnected() const { return tcp_->isConnected(); }
    TcpConnection::State state() const { return tcp_->state(); }

    // Told of every command written.
    telnetListener onCommandSent;
    // Told why a command given to the connection did not go out.
    std::function<void(const std::string& failure)> onFailure;
    // The kind of the failure last told to onFailure.
    FailureKind failureKind() const { return failureKind_; }
    // A connection attempt longer than deadlineMs() (read when it starts) is given up.
    void watch(Loop& loop, std::function<int()> deadlineMs);

protected:
    virtual void trace(const std::string& text) {}
    virtual void received(const std::string& bytes) {}
    virtual void beforeWrite() {}
    void closeIfOpen();

private:
    void connectionMade();
    void writePending();
    // The command waiting, if any, will not go out: it is dropped and the failure told.
    void lost(const std::string& why, FailureKind kind = FailureKind::Unreachable);
    std::string address() const;

    std::unique_ptr<TcpConnection> tcp_;
    FailureKind failureKind_ = FailureKind::Unreachable;
    std::string host_;
    std::uint16_t port_;
    std::string endOfLineMode_;
    bool textFraming_ = true;
    std::string pending_;
    Loop* loop_ = nullptr;
    std::function<int()> deadlineMs_;
    Timer connecting_;
};

} // namespace pupitre
