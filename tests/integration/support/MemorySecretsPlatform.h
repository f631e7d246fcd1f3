#pragma once

#include "MemorySecureStore.h"
#include "platform/Platform.h"
#include "platform/qt/QtPlatform.h"

namespace pupitre::test {

// The Qt platform with the protected store in memory: a test or benchmark must neither leave a
// password in the keyring of whoever runs it nor depend on one being there. Pictures may be
// routed through a wrapper of the caller's (for instance one that records the paths).
class MemorySecretsPlatform : public Platform {
public:
    explicit MemorySecretsPlatform(const QString& storage) : qt_(storage), secrets_(qt_.loop()) {}

    Loop& loop() override { return qt_.loop(); }
    Http& http() override { return qt_.http(); }
    std::unique_ptr<TcpConnection> createTcpConnection() override { return qt_.createTcpConnection(); }
    Udp& udp() override { return qt_.udp(); }
    Storage& storage() override { return qt_.storage(); }
    SecureStore& secureStore() override { return secrets_; }
    Host& host() override { return qt_.host(); }
    Pictures& pictures() override { return pictures_ ? *pictures_ : qt_.pictures(); }
    const Fonts& fonts() const override { return qt_.fonts(); }

    QtPlatform& qt() { return qt_; }
    void routePictures(Pictures* pictures) { pictures_ = pictures; }

private:
    QtPlatform qt_;
    MemorySecureStore secrets_;
    Pictures* pictures_ = nullptr;
};

} // namespace pupitre::test
