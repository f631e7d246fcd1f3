#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <QLockFile>

#include <memory>

namespace pupitre::test {

// A real PostgreSQL server of the test's own: a cluster in a temporary folder, reached only
// through a unix socket in that folder, removed after. The server refuses to run as root, so
// a test run by root runs it as "nobody". The cluster's first files come from a copy made
// once per machine and server version (initdb is the slow part).
//
// Under CTest one server serves the whole run: the fixture "postgres-run start" starts it in
// the run's folder (named after the ctest process, the parent of every test), each test gives
// itself a database of its own there, and "postgres-run stop" ends it.
class PostgresCluster {
public:
    // A durable cluster writes as a production server does (for measurements); the tests' own
    // skip the flushes to disk.
    explicit PostgresCluster(bool durable = false);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The cluster this test process's tests share (each with its own database): the run's
    // server when CTest started one, else one started at first use; nullptr when it cannot
    // start, with the reason in `why`.
    static PostgresCluster* shared(QString* why = nullptr);

    // The run's server, kept in runFolder(): started by the fixture, found by every test of
    // the run, stopped by the fixture's cleanup (or by the next start, once its run is gone).
    static QString runFolder(qint64 runner);
    static bool startForRun(qint64 runner, QString& error);
    static bool stopForRun(qint64 runner, QString& error);
    // The run's server of `runner` when it is up, else nullptr.
    static std::unique_ptr<PostgresCluster> attach(qint64 runner);
    // The folder of the server programs, "" when PostgreSQL is not installed.
    static QString programs();

    bool start(QString& error);
    // The clusters whose process is gone (a run's or a test process's own, killed before it
    // could stop its server): each server is stopped and its folder removed.
    static void sweepAbandonedRuns();
    // While held, no process sweeps: a test that makes an abandoned-looking cluster on purpose
    // holds it until the cluster is whole.
    static std::unique_ptr<QLockFile> holdSweeps();
    // Starts the server in a folder given (which must hold nothing of another cluster).
    bool startIn(const QString& folder, QString& error);
    // A folder of this process's own clusters is named "<ownPrefix()><pid>-…".
    static QString ownPrefix();

    // "fast": connections are cut and transactions under way are rolled back.
    bool stop();
    bool running() const { return running_; }

    // A new empty database; gives its URL, "" on failure.
    QString createDatabase(QString& error);
    QString url(const QString& database) const;

private:
    int runAs(const QString& program, const QStringList& arguments, QString& output, int timeoutMs = 60000) const;
    bool prepareTemplate(QString& error) const;

    bool stopServer(const char* mode);

    std::unique_ptr<QTemporaryDir> temporary_;
    QString folder_;
    bool durable_;
    bool running_ = false;
    // An attached cluster is the run's: this process neither started nor stops it.
    bool attached_ = false;
    int databases_ = 0;
};

} // namespace pupitre::test
