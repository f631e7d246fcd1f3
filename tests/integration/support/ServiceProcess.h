#pragma once

#include "support/PeerProcess.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pupitre::service {
class PgStorage;
}

namespace pupitre::test {

class PostgresCluster;

// Where the service keeps the member's documents.
enum class Backend { Folder, Postgres };

// A real pupitre-service on a private copy of the demo data (<build>/demo), listening on any
// free loopback port. With the PostgreSQL store, the copy is imported into a new database of
// the test process's cluster when the service starts. Tests may rewrite a file (the ports
// file, a document) before or while it runs: in the copy, or in the database once imported.
class ServiceProcess {
public:
    explicit ServiceProcess(Backend backend = Backend::Folder);
    ~ServiceProcess();

    Backend backend() const { return backend_; }
    // The copy's data folder and a file of it ("1001/salles.xml").
    QString dataDir() const { return data_.path(); }
    QString dataFile(const QString& relative) const;
    QByteArray readDataFile(const QString& relative) const;
    bool writeDataFile(const QString& relative, const QByteArray& bytes) const;
    // The database of the PostgreSQL store ("" before the start or with the folder).
    QString databaseUrl() const { return databaseUrl_; }
    // Why the last start failed.
    QString failure() const { return failure_; }
    // Replaces the simulated devices' addresses ({"name": {"host": …, "port": …}}).
    bool writePorts(const QJsonObject& devices) const;

    // Starts it (with extra options such as "--max-connections") and reads
    // "listening on http://HOST:PORT/app/" from its first line.
    bool start(const QStringList& options = {});
    // The cluster the database is created in (before the start); the test process's own by default.
    void useCluster(PostgresCluster* cluster) { cluster_ = cluster; }
    // Another instance on the same database as `first` (already started), nothing imported.
    bool startBeside(const ServiceProcess& first, const QStringList& options = {});
    // SIGTERM; gives the exit code.
    int stop();
    bool running();

    QString baseUrl() const { return baseUrl_; }
    // From /proc while it runs: a memory figure in KiB ("VmRSS", "VmHWM"), the count of
    // open descriptors; -1 when unknown.
    qint64 memoryKiB(const char* field) const;
    int openDescriptors() const;
    // Starts the peak figure ("VmHWM") afresh.
    void resetPeakMemory() const;
    QString logText() const;
    // Runs "pupitre-service --set-password <copy> MEMBER" with the password on standard input.
    int setPassword(const QString& member, const QByteArray& password) const;

    static QString program();
    // Copies every file below `from` into `to`, folders included; false when one cannot be copied.
    static bool copyTree(const QString& from, const QString& to);

private:
    bool launch(const QStringList& storeOptions, const QStringList& options);
    bool prepareDatabase();

    Backend backend_;
    PostgresCluster* cluster_ = nullptr;
    QString databaseUrl_;
    QString failure_;
    std::unique_ptr<service::PgStorage> database_;
    QTemporaryDir data_;
    QTemporaryDir scratch_;
    std::unique_ptr<PeerProcess> process_;
    QString baseUrl_;
};

} // namespace pupitre::test
