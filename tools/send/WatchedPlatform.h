#pragma once

#include "platform/Platform.h"

#include <functional>
#include <memory>
#include <string>

namespace pupitre::send {

// The platform of a send, watching its TCP connections: a device that closes a connection the
// engine has opened to it (or breaks it) while the command goes out is told to onLost, so that
// the send does not claim a command that may not have arrived whole. Everything else is the
// wrapped platform's.
class WatchedPlatform : public Platform {
public:
    explicit WatchedPlatform(Platform& inner) : inner_(inner) {}

    // Told "the device at host:port closed the connection" (or what broke it).
    std::function<void(const std::string& what)> onLost;

    Loop& loop() override { return inner_.loop(); }
    Http& http() override { return inner_.http(); }
    std::unique_ptr<TcpConnection> createTcpConnection() override;
    Udp& udp() override { return inner_.udp(); }
    Storage& storage() override { return inner_.storage(); }
    SecureStore& secureStore() override { return inner_.secureStore(); }
    Host& host() override { return inner_.host(); }
    Pictures& pictures() override { return inner_.pictures(); }
    const Fonts& fonts() const override { return inner_.fonts(); }

private:
    Platform& inner_;
};

} // namespace pupitre::send
