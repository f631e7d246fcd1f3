#include "platform/qt/QtPlatform.h"

#include "platform/qt/QtTcpConnection.h"

namespace pupitre {

QtPlatform::QtPlatform(const QString& storageDirectory, const QString& keychainService)
    : storage_(storageDirectory), secureStore_(keychainService), pictures_(storage_) {}

std::unique_ptr<TcpConnection> QtPlatform::createTcpConnection() { return std::make_unique<QtTcpConnection>(); }

} // namespace pupitre
