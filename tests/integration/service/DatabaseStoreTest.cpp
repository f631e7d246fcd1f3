// The service on PostgreSQL as a provider runs it: several instances on one database, changes
// arriving through both at once, the database restarting under load, and the way in and out
// of a data folder.
#include "service/ServiceFixture.h"
#include "support/PostgresCluster.h"
#include "support/WaitUntil.h"

#include "PgConnection.h"
#include "PgPool.h"
#include "PgStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <future>
#include <set>

namespace pupitre::test {
namespace {

using Keys = std::map<QString, QString>;

// Requests sent all at once, each to one of the instances; bounded in count and time.
class Burst {
public:
    struct Sent {
        QString target;
        QNetworkReply* reply;
    };
    void send(const QString& baseUrl, const QString& relative) {
        sent_.push_back({relative, network_.get(QNetworkRequest(QUrl::fromEncoded((baseUrl + relative).toUtf8())))});
    }
    std::size_t finished() const {
        std::size_t count = 0;
        for (const Sent& sent : sent_) count += sent.reply->isFinished();
        return count;
    }
    bool waitAll() {
        return waitUntil([&] { return finished() == sent_.size(); }, std::chrono::seconds(60));
    }
    static int status(const Sent& sent) { return sent.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    static bool done(Sent& sent) {
        return status(sent) == 200 && sent.reply->peek(4096).contains("<Resultat>OK</Resultat>");
    }
    std::vector<Sent>& sent() { return sent_; }

private:
    QNetworkAccessManager network_;
    std::vector<Sent> sent_;
};

class ServiceOnPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        if (PostgresCluster::programs().isEmpty())
            GTEST_SKIP() << "PostgreSQL is not installed (./run installs it): the database store is not tested";
    }
    bool start(ServiceProcess& service, const QStringList& options = {}) {
        bool started = service.start(options);
        EXPECT_TRUE(started) << service.failure().toStdString();
        return started;
    }
    // The standard actions of the living room's TV (a Global Caché device): each takes a code.
    std::vector<std::string> codeActions(ServiceProcess& service, std::size_t most) {
        QByteArray stored = service.readDataFile("1001/actions.xml");
        pugi::xml_document catalogue;
        catalogue.load_buffer(stored.constData(), std::size_t(stored.size()));
        std::vector<std::string> actions;
        for (pugi::xml_node action : catalogue.document_element().children("Action"))
            if (std::string(action.child_value("KMtrl")) == "1" && std::string(action.child_value("Vnc")) == "0" &&
                actions.size() < most)
                actions.push_back(action.child_value("Kctn"));
        return actions;
    }
    static QString storeCode(const std::string& action, const QString& code) {
        return ServiceClient::call("Action.php", "setGCCommande",
                                   {{"KMateriel", "1"}, {"KAction", QString::fromStdString(action)}, {"GCCommande", code}});
    }
    // The code stored for each action ("" for none).
    static std::map<std::string, std::string> storedCodes(ServiceProcess& service) {
        QByteArray stored = service.readDataFile("1001/actions.xml");
        pugi::xml_document catalogue;
        EXPECT_TRUE(catalogue.load_buffer(stored.constData(), std::size_t(stored.size()))) << "a whole document";
        std::map<std::string, std::string> codes;
        for (pugi::xml_node action : catalogue.document_element().children("Action"))
            if (std::string(action.child_value("KMtrl")) == "1") codes[action.child_value("Kctn")] = action.child_value("Cd_IR");
        return codes;
    }
    static QString codeFor(const std::string& action, const char* round) {
        return QString("sendir,1:1,1,38000,1,1,%1,%2").arg(round).arg(QString::fromStdString(action));
    }
};

TEST_F(ServiceOnPostgres, TwoInstancesServeOnePanelAlternately) {
    ServiceProcess first(Backend::Postgres), second(Backend::Postgres);
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(second.startBeside(first)) << second.failure().toStdString();
    ServiceClient one(first.baseUrl()), other(second.baseUrl());

    // A change through one is read through the other at once.
    ServiceClient::Reply marked = one.get(ServiceClient::call("Message.php", "marquer", {{"KMessage", "1"}}));
    ASSERT_TRUE(marked.body.contains("<Resultat>OK</Resultat>"));
    ServiceClient::Reply summary = other.get(ServiceClient::call("Message.php", "getDiffuses"));
    EXPECT_TRUE(summary.body.contains("KMessage=\"1\" Vu=\"1\"")) << summary.body.toStdString();
    ServiceClient::Reply placed = other.get(ServiceClient::call(
        "Interface.php", "fcreer", {{"KMateriel", "1"}, {"PosMatrice", "mcC3"}, {"Page", "0"}, {"KAction", "101"}}));
    ASSERT_TRUE(placed.body.contains("<Resultat>OK</Resultat>"));
    ServiceClient::Reply page = one.get(ServiceClient::call("Interface.php", "fgetSome", {{"KMateriel", "1"}}));
    EXPECT_TRUE(page.body.contains("<PsMtrc>mcC3</PsMtrc>")) << "the placement made through the other instance";

    // A download listed by one is fetched, file after file, from the other, and closed there.
    ServiceClient::Reply list = one.get(ServiceClient::call("CfgLocale.php", "envoyerCfg"));
    pugi::xml_document files;
    ASSERT_TRUE(ServiceClient::parse(list, files));
    std::vector<QString> paths;
    for (pugi::xml_node file : files.document_element().children("fichier"))
        paths.push_back(QString(file.attribute("src").value()) + file.text().get());
    ASSERT_GT(paths.size(), 50u);
    for (const QString& path : paths) {
        ServiceClient::Reply fetched = other.get(path);
        ASSERT_EQ(fetched.status, 200) << path.toStdString();
        EXPECT_FALSE(fetched.body.isEmpty()) << path.toStdString();
    }
    ServiceClient::Reply closed = other.get(ServiceClient::call("CfgLocale.php", "supprFichiersCfg"));
    ASSERT_TRUE(closed.body.contains("<Resultat>OK</Resultat>"));
    EXPECT_EQ(one.get(paths.front()).status, 404) << "closed for every instance";
}

// Each instance keeps the sign-ins it checked, against the identity record as it read it: a new
// password written through one is seen by the next request on the other.
TEST_F(ServiceOnPostgres, APasswordChangedThroughOneInstanceIsRefusedAtOnceByTheOther) {
    ServiceProcess first(Backend::Postgres), second(Backend::Postgres);
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(second.startBeside(first)) << second.failure().toStdString();
    ServiceClient one(first.baseUrl()), other(second.baseUrl());
    const QString rooms = ServiceClient::call("Salle.php", "fgetAll");
    for (int i = 0; i < 2; ++i) { // the second time from each instance's check cache
        EXPECT_EQ(ServiceClient::messageOf(one.get(rooms)), "");
        EXPECT_EQ(ServiceClient::messageOf(other.get(rooms)), "");
    }
    ASSERT_EQ(first.setPassword("1001", "a-new-password-7"), 0);
    EXPECT_EQ(ServiceClient::messageOf(other.get(rooms)), "MsgErrIdentification");
    EXPECT_EQ(ServiceClient::messageOf(one.get(rooms)), "MsgErrIdentification");
    ServiceClient::Identity renewed;
    renewed.password = "a-new-password-7";
    EXPECT_EQ(ServiceClient::messageOf(other.get(ServiceClient::call("Salle.php", "fgetAll", {}, renewed))), "");
}

// An instance serves what it read again while it holds a read lease and heard of no change of
// it. A change made in the database itself (psql, another version of the service) is heard of
// too: once the instances said so, which a tool waits for as the service's own changes do, it
// is served at the next request.
TEST_F(ServiceOnPostgres, AChangeMadeInTheDatabaseItselfIsServedOnceTheInstancesHeardOfIt) {
    ServiceProcess service(Backend::Postgres);
    ASSERT_TRUE(start(service));
    ServiceClient client(service.baseUrl());
    const QString rooms = ServiceClient::call("Salle.php", "fgetAll");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.get(rooms).body.contains("<LElement>Salon<"));
    service::PgConnection sql({service.databaseUrl().toStdString()});
    service::PgConnection::Rows edited = sql.run(
        "UPDATE member_documents SET content = convert_to(replace(convert_from(content, 'UTF8'), '>Salon<', '>Foyer<'), "
        "'UTF8') WHERE member_key = '1001' AND path = 'salles.xml'");
    ASSERT_EQ(edited.affected, 1u);
    service::PgStorage tool({service.databaseUrl().toStdString(), 1});
    tool.awaitReaders();
    ServiceClient::Reply renamed = client.get(rooms);
    EXPECT_TRUE(renamed.body.contains("<LElement>Foyer<")) << renamed.body.toStdString();
    EXPECT_FALSE(renamed.body.contains("<LElement>Salon<"));

    // The identity record replaced by hand with one of another user: the old sign-in is refused at once.
    ASSERT_EQ(sql.run("UPDATE members SET identity = convert_to(replace(convert_from(identity, 'UTF8'), '>demo<', "
                      "'>someone-else<'), 'UTF8') WHERE member_key = '1001'").affected,
              1u);
    tool.awaitReaders();
    EXPECT_EQ(ServiceClient::messageOf(client.get(rooms)), "MsgErrIdentification");
}

TEST_F(ServiceOnPostgres, ChangesOfOneMemberThroughTwoInstancesAtOnceAreAllKept) {
    ServiceProcess first(Backend::Postgres), second(Backend::Postgres);
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(second.startBeside(first)) << second.failure().toStdString();
    std::vector<std::string> actions = codeActions(first, 24);
    ASSERT_GE(actions.size(), 12u);

    // Every request reads, edits and writes the member's whole action catalogue.
    Burst burst;
    for (std::size_t i = 0; i < actions.size(); ++i)
        burst.send(i % 2 ? second.baseUrl() : first.baseUrl(), storeCode(actions[i], codeFor(actions[i], "both")));
    ASSERT_TRUE(burst.waitAll());
    for (Burst::Sent& sent : burst.sent()) EXPECT_TRUE(Burst::done(sent)) << sent.target.toStdString();

    std::map<std::string, std::string> codes = storedCodes(first);
    for (const std::string& action : actions)
        EXPECT_EQ(codes[action], codeFor(action, "both").toStdString()) << "action " << action << " lost its change";
}

TEST_F(ServiceOnPostgres, ADatabaseRestartDuringAChangeBurstLosesNothing) {
    PostgresCluster cluster; // its own: the restart must not touch other tests' databases
    QString failure;
    ASSERT_TRUE(cluster.start(failure)) << failure.toStdString();
    ServiceProcess service(Backend::Postgres);
    service.useCluster(&cluster);
    ASSERT_TRUE(start(service));
    std::vector<std::string> actions = codeActions(service, 24);
    ASSERT_GE(actions.size(), 12u);

    Burst burst;
    for (const std::string& action : actions) burst.send(service.baseUrl(), storeCode(action, codeFor(action, "burst")));
    ASSERT_TRUE(waitUntil([&] { return burst.finished() >= 3; }, std::chrono::seconds(30)));
    ASSERT_TRUE(cluster.stop());
    // While the database is away, every change is refused at once with 503, and so is a read.
    ServiceClient client(service.baseUrl());
    ServiceClient::Reply away = client.get(storeCode(actions.front(), "sendir,away"));
    EXPECT_EQ(away.status, 503);
    EXPECT_EQ(client.get(ServiceClient::call("Salle.php", "fgetAll")).status, 503);
    ASSERT_TRUE(burst.waitAll());
    ASSERT_TRUE(cluster.start(failure)) << failure.toStdString();

    // Back: full service on the first request, nothing lost, nothing half done.
    EXPECT_EQ(client.get(ServiceClient::call("Salle.php", "fgetAll")).status, 200);
    std::map<std::string, std::string> codes = storedCodes(service);
    EXPECT_NE(codes[actions.front()], "sendir,away") << "a refused change left no trace";
    std::vector<std::string> again;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        Burst::Sent& sent = burst.sent()[i];
        int status = Burst::status(sent);
        EXPECT_TRUE(status == 200 || status == 503) << "an answer of its own, not a cut connection: " << status;
        if (Burst::done(sent)) EXPECT_EQ(codes[actions[i]], codeFor(actions[i], "burst").toStdString());
        else again.push_back(actions[i]);
    }
    for (const std::string& action : again) {
        ServiceClient::Reply retried = client.get(storeCode(action, codeFor(action, "burst")));
        EXPECT_TRUE(retried.body.contains("<Resultat>OK</Resultat>")) << action;
    }
    codes = storedCodes(service);
    for (const std::string& action : actions) EXPECT_EQ(codes[action], codeFor(action, "burst").toStdString());
}

TEST_F(ServiceOnPostgres, AChangeWaitingPastTheStatementTimeoutIsRefusedWith503) {
    ServiceProcess service(Backend::Postgres);
    ASSERT_TRUE(start(service, {"--db-statement-timeout", "500"}));
    service::PgStorage holder({service.databaseUrl().toStdString(), 1});
    ServiceClient client(service.baseUrl());
    ServiceClient::Reply waited;
    // The member's row is held by another writer all the while.
    holder.change("1001", [&] {
        waited = client.get(ServiceClient::call("Message.php", "marquer", {{"KMessage", "1"}}));
        return 0;
    });
    EXPECT_EQ(waited.status, 503);
    EXPECT_TRUE(client.get(ServiceClient::call("Message.php", "marquer", {{"KMessage", "1"}}))
                    .body.contains("<Resultat>OK</Resultat>"))
        << "served again once the lock is released";
}

// Stores that hold a read lease, on a new database of their own.
class ReadLeases : public ServiceOnPostgres {
protected:
    void SetUp() override {
        ServiceOnPostgres::SetUp();
        if (IsSkipped()) return;
        PostgresCluster* cluster = PostgresCluster::shared();
        ASSERT_TRUE(cluster);
        QString error;
        url_ = cluster->createDatabase(error).toStdString();
        ASSERT_FALSE(url_.empty()) << error.toStdString();
    }
    std::unique_ptr<service::PgStorage> holder() {
        service::PgStorage::Options options;
        options.url = url_;
        options.connections = 2;
        options.holdReadLease = true;
        auto store = std::make_unique<service::PgStorage>(options);
        std::string error;
        EXPECT_TRUE(store->prepare(error)) << error;
        EXPECT_TRUE(store->holdsReadLease());
        return store;
    }
    // What `store` serves of the rooms to a request arriving now that holds `known`.
    static service::Storage::Version rooms(service::PgStorage& store, const std::string& known) {
        service::Storage::ReadAhead ahead(store, {"1001/identite.xml", "1001/salles.xml"},
                                          service::Storage::Clock::now());
        return store.readVersion("1001/salles.xml", known).value_or(service::Storage::Version{"none", std::nullopt});
    }
    static void write(service::PgStorage& store, const std::string& path, const std::string& bytes) {
        std::string error;
        ASSERT_TRUE(store.write(path, bytes, error)) << error;
    }
    std::set<std::string> leases() {
        service::PgConnection sql({url_});
        std::set<std::string> readers;
        for (const auto& row : sql.run("SELECT reader FROM store_readers WHERE lease_until > now()").rows)
            readers.insert(row[0].value_or(""));
        return readers;
    }
    std::string url_;
};

TEST_F(ReadLeases, WhatAnInstanceReadIsServedAgainWithoutAskingAndAChangeThroughAnotherIsSeenAtOnce) {
    std::unique_ptr<service::PgStorage> one = holder(), other = holder();
    write(*one, "1001/identite.xml", "<Identite/>");
    write(*one, "1001/salles.xml", "first");
    service::Storage::Version read = rooms(*other, "");
    ASSERT_EQ(read.bytes, "first");
    for (int i = 0; i < 3; ++i) {
        service::Storage::Version again = rooms(*other, read.tag);
        EXPECT_EQ(again.tag, read.tag);
        EXPECT_FALSE(again.bytes) << "known unchanged";
    }
    EXPECT_EQ(other->counterExchanges(), 0u) << "the lease, not the counters, told it";

    write(*one, "1001/salles.xml", "second");
    EXPECT_EQ(rooms(*other, read.tag).bytes, "second") << "the first request after the change";
    EXPECT_EQ(rooms(*one, read.tag).bytes, "second");
    EXPECT_EQ(other->counterExchanges(), 0u);

    EXPECT_EQ(leases().size(), 2u);
    other.reset();
    EXPECT_EQ(leases().size(), 1u) << "an instance that stops gives its lease back";
}

// A change is answered only once every lease holder said it heard of it. One that holds a lease
// but says nothing (stopped, cut off) holds a change up only until its lease runs out.
TEST_F(ReadLeases, AChangeIsAnsweredOnceEveryLeaseHolderHeardOfItOrItsLeaseRanOut) {
    std::unique_ptr<service::PgStorage> store = holder();
    write(*store, "1001/identite.xml", "<Identite/>");
    service::PgConnection sql({url_});
    const std::string counts = "(SELECT string_agg(revision::text, ',' ORDER BY slot) FROM store_revisions)";
    sql.run("INSERT INTO store_readers VALUES ('test', now() + interval '1 minute', " + counts + ")");
    sql.script("LISTEN pupitre_changes");
    std::future<void> written = std::async(std::launch::async, [&] { write(*store, "1001/salles.xml", "heard"); });
    bool announced = false;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !announced && std::chrono::steady_clock::now() < until;)
        announced = !sql.awaitNotices(until).empty();
    ASSERT_TRUE(announced);
    EXPECT_EQ(written.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "waits for the test's word";
    sql.run("SELECT pg_notify('pupitre_heard', 'test ' || " + counts + ")");
    EXPECT_EQ(written.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    written.get();

    sql.run("UPDATE store_readers SET lease_until = now() + interval '700 milliseconds' WHERE reader = 'test'");
    auto before = std::chrono::steady_clock::now();
    write(*store, "1001/salles.xml", "waited");
    auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, std::chrono::milliseconds(500)) << "held up by the silent lease";
    EXPECT_LT(waited, std::chrono::seconds(5)) << "and no longer than it";
    EXPECT_EQ(rooms(*store, "").bytes, "waited");
}

// The lease's connection cut: the instance counts its lease as lost at once and asks the
// database again for every read until it holds a new one, which it takes once it can.
TEST_F(ReadLeases, AnInstanceWhoseLeaseConnectionIsCutReadsAfreshAndTakesANewLease) {
    std::unique_ptr<service::PgStorage> one = holder(), other = holder();
    write(*one, "1001/identite.xml", "<Identite/>");
    write(*one, "1001/salles.xml", "first");
    std::string tag = rooms(*other, "").tag;
    service::PgConnection sql({url_});
    ASSERT_EQ(sql.run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                      "WHERE application_name = 'pupitre-service read lease' AND datname = current_database()").rows.size(),
              2u);
    write(*one, "1001/salles.xml", "second");
    EXPECT_EQ(rooms(*other, tag).bytes, "second");
    EXPECT_TRUE(waitUntil([&] { return one->holdsReadLease() && other->holdsReadLease(); }, std::chrono::seconds(10)));
    EXPECT_EQ(leases().size(), 2u);
    write(*one, "1001/salles.xml", "third");
    EXPECT_EQ(rooms(*other, tag).bytes, "third");
}

TEST_F(ServiceOnPostgres, TheConnectionPoolHasABound) {
    PostgresCluster* cluster = PostgresCluster::shared();
    ASSERT_TRUE(cluster);
    QString error;
    QString url = cluster->createDatabase(error);
    ASSERT_FALSE(url.isEmpty()) << error.toStdString();
    service::PgPool pool({url.toStdString(), std::chrono::milliseconds(300), std::chrono::seconds(3)}, 2);
    service::PgPool::Lease first = pool.take();
    std::optional<service::PgPool::Lease> second(pool.take());
    EXPECT_THROW(pool.take(), service::StorageUnavailable) << "a third waits out the statement timeout, then gives up";
    second.reset();
    service::PgPool::Lease again = pool.take(); // a place given back is taken again
    EXPECT_EQ(again->run("SELECT 'ok'::text").at(0, 0), "ok");
}

// The reads a panel makes, for comparing two stores.
std::vector<QString> panelReads() {
    return {ServiceClient::call("Membre.php", "getInfo"),
            ServiceClient::call("Salle.php", "fgetAll"),
            ServiceClient::call("Terminal.php", "fgetAll"),
            ServiceClient::call("IRTrans.php", "getSome", {{"Type", "7"}}),
            ServiceClient::call("Message.php", "getDiffusesDetail"),
            ServiceClient::call("Interface.php", "fgetSome", {{"KMateriel", "1"}}),
            ServiceClient::call("Skin.php", "getXMLSkin"),
            ServiceClient::call("Groupe_Module.php", "fgetAllGroupe_Module"),
            "msg.xml"};
}

TEST_F(ServiceOnPostgres, TheDemoGoesInAndComesOutByteForByte) {
    ServiceProcess database(Backend::Postgres); // imports the demo copy into a new database
    ASSERT_TRUE(start(database));
    QTemporaryDir exported;
    QString folder = QDir(exported.path()).filePath("demo");
    PeerProcess exporter(ServiceProcess::program(), {"--export", folder, "--db", database.databaseUrl()});
    ASSERT_EQ(exporter.run(), 0) << exporter.standardError().toStdString();

    QDir original(database.dataDir()), copy(folder);
    std::set<QString> originalFiles, exportedFiles;
    for (QDirIterator it(original.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        originalFiles.insert(original.relativeFilePath(it.next()));
    for (QDirIterator it(copy.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        exportedFiles.insert(copy.relativeFilePath(it.next()));
    EXPECT_EQ(exportedFiles, originalFiles);
    for (const QString& file : originalFiles) {
        QFile a(original.filePath(file)), b(copy.filePath(file));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll()) << file.toStdString();
    }

    // The folder store serves the export as the database served the import.
    ServiceProcess onFolder(Backend::Folder);
    QDir(onFolder.dataDir()).removeRecursively();
    ASSERT_TRUE(QDir().rename(folder, onFolder.dataDir()));
    ASSERT_TRUE(start(onFolder));
    ServiceClient fromDatabase(database.baseUrl()), fromFolder(onFolder.baseUrl());
    for (const QString& read : panelReads()) {
        ServiceClient::Reply a = fromDatabase.get(read), b = fromFolder.get(read);
        EXPECT_EQ(a.status, 200) << read.toStdString();
        EXPECT_EQ(a.body, b.body) << read.toStdString();
    }
}

} // namespace
} // namespace pupitre::test
