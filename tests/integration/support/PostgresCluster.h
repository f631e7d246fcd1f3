#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace pupitre::test {

// A real PostgreSQL server of the test's own: a cluster in a temporary folder, reached only
// through a unix socket in that folder, removed after. The server refuses to run as root, so
// a test run by root runs it as "nobody". The cluster's first files come from a copy made
// once per machine and server version (initdb is the slow part).
class PostgresCluster {
public:
    // A durable cluster writes as a production server does (for measurements); the tests' own
    // skip the flushes to disk.
    explicit PostgresCluster(bool durable = false);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The cluster of this test process, started at first use and shared by its tests (each
    // with its own database); nullptr when it cannot start, with the reason in `why`.
    static PostgresCluster* shared(QString* why = nullptr);
    // The folder of the server programs, "" when PostgreSQL is not installed.
    static QString programs();

    bool start(QString& error);
    // "fast": connections are cut and transactions under way are rolled back.
    bool stop();
    bool running() const { return running_; }

    // A new empty database; gives its URL, "" on failure.
    QString createDatabase(QString& error);
    QString url(const QString& database) const;

private:
    int runAs(const QString& program, const QStringList& arguments, QString& output, int timeoutMs = 60000) const;
    bool prepareTemplate(QString& error) const;

    std::unique_ptr<QTemporaryDir> folder_;
    bool durable_;
    bool running_ = false;
    int databases_ = 0;
};

} // namespace pupitre::test
