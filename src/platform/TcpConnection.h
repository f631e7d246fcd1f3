#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pupitre {

// A TCP client connection. Events arrive on the loop, one at a time.
class TcpConnection {
public:
    enum class State { Disconnected, Connecting, Connected };

    struct Listener {
        std::function<void()> connected;
        std::function<void(const std::string& bytes)> data;
        std::function<void()> closed; // by the peer, or after an error
        std::function<void(const std::string& description)> error;
    };

    virtual ~TcpConnection() = default;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    virtual void connectTo(const std::string& host, std::uint16_t port) = 0;
    // Queues bytes on a connected socket; false when it cannot.
    virtual bool write(const std::string& bytes) = 0;
    // Closes without a "closed" event.
    virtual void close() = 0;
    virtual State state() const = 0;
    bool isConnected() const { return state() == State::Connected; }

protected:
    Listener listener_;
};

} // namespace pupitre
