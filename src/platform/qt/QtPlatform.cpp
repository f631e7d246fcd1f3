/*
 * Chooses the secret store and wires up the services, while each TCP connection is created on
 * request and owned by its caller.
 */
#include "platform/qt/QtPlatform.h"

#include "platform/MemorySecureStore.h"
#include "platform/qt/QtSecureStore.h"
#include "platform/qt/QtTcpConnection.h"

namespace pupitre {

namespace {

std::unique_ptr<SecureStore> makeSecureStore(Loop& loop, const QString& keychainService, QtPlatform::Secrets secrets) {
    if (secrets == QtPlatform::Secrets::Memory) return std::make_unique<MemorySecureStore>(loop);
    return std::make_unique<QtSecureStore>(keychainService);
}

} // namespace

// The secret store may take loop_ and pictures_ keeps a reference to storage_, so both must stay
// declared before their users.
QtPlatform::QtPlatform(const QString& storageDirectory, const QString& keychainService, Secrets secrets)
    : storage_(storageDirectory), secureStore_(makeSecureStore(loop_, keychainService, secrets)), pictures_(storage_) {}

std::unique_ptr<TcpConnection> QtPlatform::createTcpConnection() { return std::make_unique<QtTcpConnection>(); }

} // namespace pupitre
