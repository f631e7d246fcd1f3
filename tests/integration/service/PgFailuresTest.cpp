// How the database store fails: a connection that cannot be made leaves nothing behind, a
// refused statement is told apart by its SQL state (away or waiting: 503 and try again; a
// refused value: the contract's refusal; anything else: the server error, logged), and the
// connection stays usable after a refusal.
#include "service/ServiceClient.h"
#include "support/PostgresCluster.h"
#include "support/ServiceProcess.h"
#include "support/WaitUntil.h"

#include "PgConnection.h"
#include "Storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <functional>

#include <sys/wait.h>
#include <unistd.h>


namespace pupitre::test {
namespace {

using service::PgConnection;
using namespace std::chrono_literals;

PostgresCluster* clusterOrSkip(QString& why) {
    if (PostgresCluster::programs().isEmpty()) {
        why = "PostgreSQL is not installed (./run installs it): the database store is not tested";
        return nullptr;
    }
    return PostgresCluster::shared(&why);
}

// Whether the process runs: one that has ended but is not yet reaped (the test launcher may
// be the parent of a daemon's processes) runs no more.
bool processRuns(pid_t pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    QByteArray line = stat.readAll();
    int end = line.lastIndexOf(')');
    return end > 0 && line.size() > end + 2 && line[end + 2] != 'Z' && line[end + 2] != 'X';
}

// A loopback port nothing listens on.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    quint16 port = server.serverPort();
    server.close();
    return port;
}

TEST(ServicePgFailures, FailedConnectionsLeaveNothingBehind) {
    QString why;
    PostgresCluster* cluster = clusterOrSkip(why);
    if (!cluster) GTEST_SKIP() << why.toStdString();
    const std::string urls[] = {
        "postgresql://127.0.0.1:" + std::to_string(closedPort()) + "/none", // refused at once
        cluster->url("no_such_database").toStdString(),                      // refused by the server
    };
    for (int attempt = 0; attempt < 20; ++attempt) {
        PgConnection::Settings settings{urls[attempt % 2], 1000ms, 2s};
        EXPECT_THROW(PgConnection connection(settings), service::StorageUnavailable) << settings.url;
    }
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a failed connection attempt leaked (see the report above)";
#endif
}

TEST(ServicePgFailures, SqlStatesAreSortedIntoAwayRefusedAndFault) {
    using Refusal = PgConnection::Refusal;
    const std::pair<const char*, Refusal> cases[] = {
        {"08006", Refusal::Unavailable}, // connection failure
        {"57P01", Refusal::Unavailable}, // the server shuts down
        {"57014", Refusal::Unavailable}, // statement timeout
        {"55P03", Refusal::Unavailable}, // lock timeout
        {"40001", Refusal::Unavailable}, // serialization failure
        {"40P01", Refusal::Unavailable}, // deadlock
        {"53300", Refusal::Unavailable}, // too many connections
        {"23505", Refusal::Value},       // unique violation
        {"23514", Refusal::Value},       // check violation
        {"22021", Refusal::Value},       // bytes that are not UTF-8
        {"42601", Refusal::Fault},       // syntax error
        {"42P01", Refusal::Fault},       // no such table
        {"P0001", Refusal::Fault},       // raised by a function
        {"", Refusal::Fault},
    };
    for (const auto& [state, expected] : cases) EXPECT_EQ(PgConnection::classify(state), expected) << state;
}

TEST(ServicePgFailures, ARefusedStatementThrowsByItsKindAndTheConnectionGoesOn) {
    QString why;
    PostgresCluster* cluster = clusterOrSkip(why);
    if (!cluster) GTEST_SKIP() << why.toStdString();
    QString error;
    std::string url = cluster->createDatabase(error).toStdString();
    ASSERT_FALSE(url.empty()) << error.toStdString();
    PgConnection connection({url, 300ms, 2s});
    PgConnection holder({url, 5000ms, 2s});
    connection.run("CREATE TABLE t (k integer PRIMARY KEY CHECK (k > 0))");
    connection.run("INSERT INTO t VALUES (1)");

    struct Case {
        const char* what;
        std::function<void()> statement;
        const char* kind;
    };
    const Case cases[] = {
        {"a duplicate key", [&] { connection.run("INSERT INTO t VALUES (1)"); }, "refused"},
        {"a check", [&] { connection.run("INSERT INTO t VALUES (-1)"); }, "refused"},
        {"a malformed number", [&] { connection.run("SELECT $1::text::integer", {std::string("x")}); }, "refused"},
        {"a syntax error", [&] { connection.run("SELEC 1"); }, "fault"},
        {"an unknown table", [&] { connection.run("SELECT * FROM nowhere"); }, "fault"},
        {"an exception raised", [&] { connection.run("DO $$BEGIN RAISE EXCEPTION 'no'; END$$"); }, "fault"},
        {"past the statement timeout", [&] { connection.run("SELECT pg_sleep(2)"); }, "unavailable"},
        {"a lock held past the timeout",
         [&] {
             holder.run("BEGIN");
             holder.run("LOCK TABLE t");
             try {
                 connection.run("SET lock_timeout = '50ms'");
                 connection.run("INSERT INTO t VALUES (7)");
             } catch (...) {
                 holder.run("ROLLBACK");
                 connection.run("RESET lock_timeout");
                 throw;
             }
         },
         "unavailable"},
    };
    for (const Case& c : cases) {
        std::string kind = "none";
        try {
            c.statement();
        } catch (const service::StorageUnavailable&) {
            kind = "unavailable";
        } catch (const service::StorageRefused&) {
            kind = "refused";
        } catch (const service::StorageFault&) {
            kind = "fault";
        }
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_FALSE(connection.broken()) << c.what;
        EXPECT_EQ(connection.run("SELECT count(*)::text FROM t").at(0, 0), "1") << c.what << ": still usable";
    }

    // The server ends the connection: away, and the connection is broken.
    std::string pid = *connection.run("SELECT pg_backend_pid()::text").at(0, 0);
    EXPECT_THROW(connection.run("SELECT pg_terminate_backend($1::text::integer)", {pid}), service::StorageUnavailable);
    EXPECT_TRUE(connection.broken());
}

// The service answers by the kind of refusal: a value the database refuses is the contract's
// refusal, an unforeseen failure the server error with one line in the log; the document
// stays as it was.
TEST(ServicePgFailures, TheServiceAnswersARefusedValueAndAFaultAsTheContractSays) {
    if (PostgresCluster::programs().isEmpty())
        GTEST_SKIP() << "PostgreSQL is not installed (./run installs it): the database store is not tested";
    ServiceProcess service(Backend::Postgres);
    ASSERT_TRUE(service.start()) << service.failure().toStdString();
    PgConnection admin({service.databaseUrl().toStdString(), 5000ms, 2s});
    // A value this database does not take, and a statement that fails for another reason.
    admin.run("ALTER TABLE member_documents ADD CONSTRAINT no_9999 CHECK (position('\\x2c39393939'::bytea in content) = 0)");
    admin.script("CREATE FUNCTION refuse_messages() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                 "IF NEW.path = 'messages.xml' THEN RAISE EXCEPTION 'messages are frozen'; END IF; RETURN NEW; END$$; "
                 "CREATE TRIGGER frozen BEFORE UPDATE ON member_documents FOR EACH ROW EXECUTE FUNCTION refuse_messages();");
    QByteArray actions = service.readDataFile("1001/actions.xml");
    QByteArray messages = service.readDataFile("1001/messages.xml");
    ServiceClient client(service.baseUrl());

    ServiceClient::Reply refused = client.get(ServiceClient::call(
        "Action.php", "setGCCommande", {{"GCCommande", "1,38000,1,1,9999,9999"}, {"KMateriel", "1"}, {"KAction", "104"}}));
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(ServiceClient::messageOf(refused), "MsgErrRefus");
    EXPECT_TRUE(service.readDataFile("1001/actions.xml") == actions);

    ServiceClient::Reply fault = client.get(ServiceClient::call("Message.php", "marquer", {{"KMessage", "2"}}));
    EXPECT_EQ(fault.status, 200);
    EXPECT_EQ(ServiceClient::messageOf(fault), "MsgErrServeur");
    EXPECT_TRUE(service.readDataFile("1001/messages.xml") == messages);
    // The log writes its lines a moment after the answers.
    EXPECT_TRUE(waitUntil([&] { return service.logText().count("messages are frozen") == 1; }))
        << service.logText().toStdString();

    // The service goes on.
    EXPECT_EQ(ServiceClient::messageOf(client.get(ServiceClient::call(
                  "Action.php", "setGCCommande", {{"GCCommande", "1,38000,1,1,9,9"}, {"KMateriel", "1"}, {"KAction", "104"}}))),
              "");
}

// A test process killed before it could stop its own server leaves the cluster behind: the next
// start finds its process gone, stops the server and removes the folder, and leaves alone the
// clusters of processes still running.
TEST(ServicePgFailures, AClusterWhoseProcessIsGoneIsSweptAtTheNextStart) {
    if (PostgresCluster::programs().isEmpty())
        GTEST_SKIP() << "PostgreSQL is not installed (./run installs it): the database store is not tested";
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // Another test process starting meanwhile would sweep the cluster before it is whole.
    std::unique_ptr<QLockFile> noSweeps = PostgresCluster::holdSweeps();
    QString orphaned = QDir::temp().filePath(PostgresCluster::ownPrefix() + QString::number(gone) + "-swept");
    QString alive = QDir::temp().filePath(PostgresCluster::ownPrefix() + QString::number(::getpid()) + "-kept");
    ASSERT_TRUE(QDir().mkpath(orphaned) && QDir().mkpath(alive));
    // Held from a static so that, like a killed process's, nothing of this process stops it.
    static PostgresCluster* abandoned = new PostgresCluster;
    QString error;
    ASSERT_TRUE(abandoned->startIn(orphaned, error)) << error.toStdString();
    QFile pidFile(orphaned + "/data/postmaster.pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    pid_t server = pid_t(pidFile.readLine().trimmed().toLong());
    ASSERT_GT(server, 0);
    noSweeps.reset();

    PostgresCluster::sweepAbandonedRuns();
    EXPECT_FALSE(QFileInfo::exists(orphaned));
    EXPECT_FALSE(processRuns(server)) << "the abandoned server still runs";
    EXPECT_TRUE(QFileInfo::exists(alive)) << "a living process's cluster was swept";
    QDir(alive).removeRecursively();
}

} // namespace
} // namespace pupitre::test
