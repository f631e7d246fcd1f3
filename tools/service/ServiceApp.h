#pragma once

#include "DataFolder.h"
#include "HttpFront.h"
#include "MemberStore.h"
#include "RequestLog.h"
#include "ServiceRouter.h"

#include <QHostAddress>
#include <QString>

#include <memory>

namespace pupitre::service {

// The running service: the data folder, the member store, the log, the router and the HTTP
// front, all on the caller's event loop.
class ServiceApp {
public:
    struct Options {
        QString dataDir;
        QHostAddress host = QHostAddress::LocalHost;
        quint16 port = 0;
        QString logFile;
    };
    explicit ServiceApp(const Options& options);

    // The port listened on, or 0 (with the reason in `error`).
    quint16 start(QString& error);
    RequestLog& log() { return log_; }

private:
    Options options_;
    DataFolder data_;
    MemberStore members_;
    RequestLog log_;
    ServiceRouter router_;
    HttpFront front_;
};

} // namespace pupitre::service
