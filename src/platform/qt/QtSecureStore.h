#pragma once

#include "platform/SecureStore.h"

#include <QObject>
#include <QString>

namespace pupitre {

// Secrets in the platform keystore through QtKeychain (the Secret Service on Linux, the
// Keystore on Android), under one service name. There is no plain-file fallback: without a
// keystore every operation fails. Secrets are never logged.
class QtSecureStore : public SecureStore {
public:
    explicit QtSecureStore(QString service);

    void get(const std::string& name, std::function<void(std::optional<std::string>)> done) override;
    void put(const std::string& name, const std::string& secret, std::function<void(bool ok)> done) override;
    void remove(const std::string& name, std::function<void(bool ok)> done) override;

private:
    QString service_;
    QObject context_; // jobs still running when the store goes are dropped with it
};

} // namespace pupitre
