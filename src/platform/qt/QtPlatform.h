#pragma once

#include "platform/Platform.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtLoop.h"
#include "platform/qt/QtPictures.h"
#include "platform/qt/QtStorage.h"
#include "platform/qt/QtUdp.h"

#include <QString>

namespace pupitre {

// The Qt backend: one of each service on the application's Qt event loop. A QGuiApplication
// must exist for as long as the platform does.
class QtPlatform : public Platform {
public:
    enum class Secrets { Keychain, Memory };

    // storageDirectory: the private storage; keychainService: the name secrets are kept under in
    // the platform keystore. With Secrets::Memory they stay in memory for the run instead (a
    // demonstration that must not touch the user's own keyring).
    QtPlatform(const QString& storageDirectory, const QString& keychainService = QStringLiteral("pupitre"),
               Secrets secrets = Secrets::Keychain);

    Loop& loop() override { return loop_; }
    Http& http() override { return http_; }
    std::unique_ptr<TcpConnection> createTcpConnection() override;
    Udp& udp() override { return udp_; }
    Storage& storage() override { return storage_; }
    SecureStore& secureStore() override { return *secureStore_; }
    Host& host() override { return host_; }
    Pictures& pictures() override { return pictures_; }
    const Fonts& fonts() const override { return fonts_; }

    // The concrete services, for the window and the application's entry point.
    QtHost& qtHost() { return host_; }
    QtStorage& qtStorage() { return storage_; }

private:
    // Declared so that the loop outlives every service that may still post to it.
    QtLoop loop_;
    QtStorage storage_;
    std::unique_ptr<SecureStore> secureStore_;
    QtHttp http_;
    QtUdp udp_;
    QtHost host_;
    QtPictures pictures_;
    QtFonts fonts_;
};

} // namespace pupitre
