/*
 * Builds the service's parts in the test process and drives them without a socket. The constructor
 * copies the demo tree, puts it on the chosen store and wires both routers over it. A request from
 * send or panel goes through wait, which runs the check pool's queued completions on the calling
 * thread until the answer is there. A failed construction leaves the store and the routers null,
 * so ready has to be asked before the first request.
 */
#include "service/api/ApiHarness.h"

#include "support/PostgresCluster.h"
#include "support/PeerProcess.h"
#include "support/ServiceProcess.h"

#include "DataFolder.h"
#include "PgStorage.h"
#include "StoreTransfer.h"
#include "api/MemorySessionStore.h"
#include "api/PgSessionStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace pupitre::test {

namespace {


// A second member with a room of its own, for what the first must not reach.
void addSecondMember(const QString& root) {
    QDir(root).mkpath("1002/salles/77");
    auto write = [&](const QString& relative, const QByteArray& bytes) {
        QFile file(QDir(root).filePath(relative));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    };
    // The identity is the first member's with only the Pseudo changed, so signedIn can use the
    // same default password for both members.
    QFile identity(QDir(root).filePath("1001/identite.xml"));
    identity.open(QIODevice::ReadOnly);
    write("1002/identite.xml", identity.readAll().replace("<Pseudo>demo</Pseudo>", "<Pseudo>voisin</Pseudo>"));
    write("1002/profil.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profil>\n  <KMembre>1002</KMembre>\n"
                             "  <Pseudo>voisin</Pseudo>\n  <Langue>en</Langue>\n</Profil>\n");
    write("1002/salles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Salles>\n  <Salle>\n    <KElement>77</KElement>\n"
                             "    <LElement>Grenier</LElement>\n  </Salle>\n</Salles>\n");
    // The 77 here, the KElement in salles.xml and the folder name are one room key and have to
    // change together.
    write("1002/materiel.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonMateriel>\n  <Salle KSll=\"77\">\n"
                               "    <Mtrl KMtrl=\"901\">\n      <KMtrl>901</KMtrl>\n      <KCtgr>1</KCtgr>\n"
                               "      <PltPr>7</PltPr>\n    </Mtrl>\n  </Salle>\n</MonMateriel>\n");
    write("1002/salles/77/activites.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Activites/>\n");
}

} // namespace

ApiHarness::ApiHarness(Backend backend) : backend_(backend) {
    if (!ServiceProcess::copyTree(PeerProcess::built("demo"), folder_.path())) {
        failure_ = "no demo data in the build tree";
        return;
    }
    // This comes before the import below, so the database gets member 1002 as well as the folder.
    addSecondMember(folder_.path());
    if (backend == Backend::Folder) {
        storage_ = std::make_unique<service::DataFolder>(folder_.path());
        sessions_ = std::make_unique<service::MemorySessionStore>();
    } else {
        QString why;
        PostgresCluster* cluster = PostgresCluster::shared(&why);
        if (!cluster) {
            failure_ = "no database server: " + why.toStdString();
            return;
        }
        QString url = cluster->createDatabase(why);
        if (url.isEmpty()) {
            failure_ = "no database: " + why.toStdString();
            return;
        }
        auto database = std::make_unique<service::PgStorage>(service::PgStorage::Options{url.toStdString(), 4});
        std::string error;
        if (!database->prepare(error)) {
            failure_ = error;
            return;
        }
        service::StoreTransfer::Outcome imported = service::StoreTransfer::importFolder(folder_.path(), *database);
        if (!imported.ok) {
            failure_ = "import: " + imported.error;
            return;
        }
        // The session store is built before the move, because `database` is null afterwards. The
        // move hands over the same object, so the reference taken here stays valid.
        sessions_ = std::make_unique<service::PgSessionStore>(*database);
        storage_ = std::move(database);
    }
    data_ = std::make_unique<service::Documents>(*storage_);
    log_ = std::make_unique<service::RequestLog>(logFolder_.filePath("service.log"));
    members_ = std::make_unique<service::MemberStore>(*data_);
    // A finished check is only queued here, under the lock; wait runs it later on the test's
    // thread.
    checks_ = std::make_unique<service::CheckPool>(2, 64, [this](std::function<void()> done) {
        std::lock_guard lock(mutex_);
        delivered_.push_back(std::move(done));
        arrived_.notify_all();
    });
    identity_ = std::make_unique<service::IdentityCheck>(*members_, *checks_);
    throttle_ = std::make_unique<service::SignInThrottle>();
    // The work runs at once on the calling thread, so nothing given to this runner is left
    // pending.
    auto runner = [](std::function<service::Answer()> work, service::ApiRouter::Reply done) { done(work()); };
    router_ = std::make_unique<service::ApiRouter>(service::ApiRouter::Parts{
        *data_, *members_, *identity_, *sessions_, *throttle_, *log_, runner, [this] { return now_; }});
    panel_ = std::make_unique<service::ServiceRouter>(*data_, *identity_, *log_);
}

ApiHarness::~ApiHarness() {
    // The pool's callback uses mutex_, arrived_ and delivered_, which are declared after checks_
    // and so destroyed before it. The pool is therefore stopped while they still exist. It is null
    // when construction failed early.
    if (checks_) checks_->stop();
}

ApiHarness::Reply ApiHarness::wait(const std::function<void(std::function<void(service::Answer)>)>& start) {
    std::optional<service::Answer> answer;
    start([&](service::Answer given) { answer = std::move(given); });
    // One deadline covers the whole wait, however many completions it takes. When it passes, the
    // reply keeps status 0.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answer) {
        std::function<void()> next;
        {
            std::unique_lock lock(mutex_);
            if (!arrived_.wait_until(lock, deadline, [&] { return !delivered_.empty(); })) break;
            next = std::move(delivered_.front());
            delivered_.pop_front();
        }
        // This runs with mutex_ released, since a delivery made meanwhile needs the same lock.
        next();
    }
    Reply reply;
    if (!answer) return reply;
    reply.status = answer->status;
    reply.body = std::string(answer->content());
    reply.headers["Content-Type"] = answer->contentType;
    if (answer->retryAfterSeconds > 0) reply.headers["Retry-After"] = std::to_string(answer->retryAfterSeconds);
    for (const auto& [name, value] : answer->headers) reply.headers[name] = value;
    return reply;
}

ApiHarness::Reply ApiHarness::send(const Tab& tab, const Request& request) {
    service::ApiRequest api;
    api.method = request.method;
    api.target = request.target;
    api.body = request.body;
    api.clientAddress = tab.address;
    api.fields.emplace_back("host", Host);
    if (!request.contentType.empty()) api.fields.emplace_back("content-type", request.contentType);
    if (request.origin)
        api.fields.emplace_back("origin", request.originValue.empty() ? std::string("http://") + Host : request.originValue);
    if (request.csrf && !tab.csrf.empty()) api.fields.emplace_back("x-csrf-token", tab.csrf);
    if (!tab.cookie.empty()) api.fields.emplace_back("cookie", "theme=dark; pupitre_session=" + tab.cookie);
    // The quotes that Reply::etag takes off are put back here, so tests pass the bare revision.
    if (request.ifMatch) api.fields.emplace_back("if-match", "\"" + *request.ifMatch + "\"");
    return wait([&](std::function<void(service::Answer)> reply) { router_->handle(std::move(api), std::move(reply)); });
}

ApiHarness::Reply ApiHarness::signIn(Tab& tab, const std::string& member, const std::string& user,
                                     const std::string& password) {
    Reply reply = post(tab, "/api/session", Json{{"member", member}, {"user", user}, {"password", password}});
    std::string cookie = reply.header("Set-Cookie");
    std::string prefix = "pupitre_session=";
    // For "pupitre_session=abc; Path=/" the prefix is 16 characters and the semicolon is at 19, so
    // 3 characters are kept: "abc". On any other reply the tab stays as it was.
    if (reply.status == 200 && cookie.compare(0, prefix.size(), prefix) == 0) {
        tab.cookie = cookie.substr(prefix.size(), cookie.find(';') - prefix.size());
        tab.csrf = reply.json().value("csrf", "");
    }
    return reply;
}

// The reply is dropped, so after a refused sign-in the tab comes back with an empty cookie.
ApiHarness::Tab ApiHarness::signedIn(const std::string& member) {
    Tab tab;
    signIn(tab, member, member == "1001" ? "demo" : "voisin");
    return tab;
}

// `relative` must already hold a "?", as the identity keys are appended with "&". They are those
// of member 1001.
std::string ApiHarness::panel(const std::string& relative) {
    Reply reply = wait([&](std::function<void(service::Answer)> done) {
        panel_->answer(std::string(service::ServiceRouter::Base) + relative +
                           "&KMembre=1001&Pseudo=demo&MDP=demo-pupitre&KSalle=1&var=1",
                       std::move(done));
    });
    return reply.body;
}

std::optional<std::string> ApiHarness::file(const std::string& path) { return storage_->read(path); }

bool ApiHarness::writeFile(const std::string& path, const std::string& bytes) {
    std::string error;
    return storage_->write(path, bytes, error);
}

std::vector<std::string> ApiHarness::files(const std::string& folder) { return storage_->list(folder, ""); }

std::string ApiHarness::logText() const {
    QFile file(logFolder_.filePath("service.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void ApiTest::SetUp() {
    // This is asked before the harness is built, so a machine without PostgreSQL reports a skip
    // and not a failure.
    if (GetParam() == Backend::Postgres && PostgresCluster::programs().isEmpty())
        GTEST_SKIP() << "PostgreSQL is not installed (./run installs it): the database store is not tested";
    api = std::make_unique<ApiHarness>(GetParam());
    std::string why;
    ASSERT_TRUE(api->ready(why)) << why;
}

} // namespace pupitre::test
