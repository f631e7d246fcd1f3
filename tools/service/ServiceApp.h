#pragma once

#include "CheckPool.h"
#include "Documents.h"
#include "HttpFront.h"
#include "IdentityCheck.h"
#include "MemberStore.h"
#include "RequestLog.h"
#include "ServiceRouter.h"
#include "StoreWorkers.h"
#include "StaticFiles.h"
#include "api/ApiService.h"

#include <QHostAddress>
#include <QString>

#include <chrono>
#include <memory>

namespace pupitre::service {

// The running service: the store (a data folder or a database), its documents, the member store, the log,
// the router, the pool of identity checks, the pool of store workers and the HTTP front with
// its serving threads. Identity checks, the JSON API and the log's writes run on the front's
// main loop; the panel's requests on every loop.
class ServiceApp {
public:
    struct Options {
        QString dataDir;
        // A postgresql:// URL: the database store in place of the data folder.
        std::string database;
        std::size_t databaseConnections = 4;
        std::chrono::milliseconds statementTimeout{5000};
        QHostAddress host = QHostAddress::LocalHost;
        quint16 port = 0;
        QString logFile;
        // The configurator's folder, served at "/"; empty serves no pages.
        QString webDir;
        HttpLimits limits;
        std::size_t checkWorkers = CheckPool::defaultWorkers();
        // The threads that do the folder store's work (0: the default); the database store has
        // one a connection.
        std::size_t storeWorkers = 0;
        // The threads that serve connections (0: HttpFront's default).
        std::size_t servingThreads = 0;
        // Identity checks waiting for a worker; past that a request is answered 503 at once.
        std::size_t checkQueue = 16 * CheckPool::defaultWorkers();
        // How sign-in guessing is held back.
        SignInThrottle::Policy signIn;
    };
    explicit ServiceApp(const Options& options);

    // The port listened on, or 0 (with the reason in `error`).
    quint16 start(QString& error);
    // Serves until SIGTERM or SIGINT.
    void run();
    RequestLog& log() { return log_; }

private:
    static std::unique_ptr<Storage> open(const Options& options);
    ServiceRouter::Runner runner();

    Options options_;
    std::unique_ptr<Storage> storage_;
    Documents data_;
    RequestLog log_;
    HttpFront front_;
    // After the front: stopped and gone before it, so no check hands a result to a gone loop.
    CheckPool checks_;
    // The store's work of every request runs here (with the database, each worker on a
    // connection of its own).
    std::unique_ptr<StoreWorkers> commands_;
    MemberStore members_;
    IdentityCheck identity_;
    ServiceRouter router_;
    StaticFiles pages_;
    // The web configurator's JSON API ("/api/…") on the same port.
    std::unique_ptr<ApiService> api_;
};

} // namespace pupitre::service
