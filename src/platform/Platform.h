#pragma once

#include "platform/Fonts.h"
#include "platform/Host.h"
#include "platform/Http.h"
#include "platform/Loop.h"
#include "platform/Pictures.h"
#include "platform/SecureStore.h"
#include "platform/Storage.h"
#include "platform/TcpConnection.h"
#include "platform/Udp.h"

#include <memory>

namespace pupitre {

// The root of a platform backend: it owns every service and makes connections.
class Platform {
public:
    virtual ~Platform() = default;
    virtual Loop& loop() = 0;
    virtual Http& http() = 0;
    virtual std::unique_ptr<TcpConnection> createTcpConnection() = 0;
    virtual Udp& udp() = 0;
    virtual Storage& storage() = 0;
    virtual SecureStore& secureStore() = 0;
    virtual Host& host() = 0;
    virtual Pictures& pictures() = 0;
    virtual const Fonts& fonts() const = 0;
};

} // namespace pupitre
