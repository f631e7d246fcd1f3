#include "ServiceApp.h"

#include "DataFolder.h"
#include "PgStorage.h"
#include "Processors.h"

#include <QDir>

#include <algorithm>
#include <thread>

namespace pupitre::service {

namespace {

// Folder work is mostly short (a file's tag, an answer formed already), where every extra
// thread costs hand-overs (a sleeper woken for each piece); two let a long list build run
// beside the reads.
std::size_t storeWorkers() { return std::clamp<std::size_t>(Processors::usable() / 4, 2, 4); }

} // namespace

ServiceApp::ServiceApp(const Options& options)
    : options_(options),
      storage_(open(options)),
      data_(*storage_),
      log_(options.logFile),
      front_([this](const std::string& target, const std::string& peer,
                    HttpFront::Reply reply) { router_.answer(target, peer, std::move(reply)); },
             [this](const Answer& answer, const std::string& reason) { router_.refused(answer, reason); },
             options.limits, options.servingThreads ? options.servingThreads : HttpFront::defaultThreads()),
      checks_(options.checkWorkers, options.checkQueue, [this](std::function<void()> done) { front_.post(std::move(done)); }),
      members_(data_),
      identity_(members_, checks_, options.signIn),
      router_(data_, identity_, log_, runner(), [this](std::function<void()> work) { front_.post(std::move(work)); }),
      pages_(options.webDir.toStdString()) {
    router_.servePages(pages_);
    log_.writeLater([this](std::function<void()> work) { front_.post(std::move(work)); });
    api_ = std::make_unique<ApiService>(ApiService::Parts{*storage_, data_, members_, identity_, log_,
                                                          [this](std::function<void()> done) { front_.post(std::move(done)); },
                                                          &ApiService::systemClock});
    front_.setApiHandler([this](ApiRequest request, HttpFront::Reply reply) { api_->handle(std::move(request), std::move(reply)); });
}

ServiceRouter::Runner ServiceApp::runner() {
    // The serving threads only accept, parse and write: every read and change of the store
    // runs here. On the database there is a worker for each connection, so a request waiting
    // on the server holds up no other, but only as many run at once as on the folder while
    // none waits; on the folder the work is the processor's.
    std::size_t running = options_.storeWorkers ? options_.storeWorkers : storeWorkers();
    std::size_t workers = options_.database.empty() ? running : std::max<std::size_t>(1, options_.databaseConnections);
    // As many commands may wait as there are connections to ask them.
    commands_ = std::make_unique<StoreWorkers>(workers, options_.limits.maxConnections, running);
    return [this](std::function<Answer()> work, ServiceRouter::Reply done) {
        auto answer = std::make_shared<Answer>();
        bool queued = commands_->submit(
            [work = std::move(work), answer] {
                // Whatever goes wrong fails this request only; the worker and the service go on.
                try {
                    *answer = work();
                } catch (const std::exception& failure) {
                    *answer = Answer::serverError("", std::string("unexpected failure: ") + failure.what());
                } catch (...) {
                    *answer = Answer::serverError("", "unexpected failure");
                }
            },
            // Back to the loop that asked, which holds the request's connection.
            [answer, done, back = front_.postHere()] { back([answer, done] { done(std::move(*answer)); }); });
        if (!queued) done(Answer::busy());
    };
}

std::unique_ptr<Storage> ServiceApp::open(const Options& options) {
    if (options.database.empty()) return std::make_unique<DataFolder>(options.dataDir);
    PgStorage::Options database;
    database.url = options.database;
    database.connections = options.databaseConnections;
    database.statementTimeout = options.statementTimeout;
    database.holdReadLease = true;
    return std::make_unique<PgStorage>(database);
}

quint16 ServiceApp::start(QString& error) {
    if (auto* database = dynamic_cast<PgStorage*>(storage_.get())) {
        std::string failure;
        if (!database->prepare(failure)) {
            error = "cannot use the database: " + QString::fromStdString(failure);
            return 0;
        }
    } else if (!QDir(options_.dataDir).exists()) {
        error = "no data folder " + options_.dataDir;
        return 0;
    } else if (std::size_t removed = static_cast<DataFolder&>(*storage_).removeLeftovers()) {
        log_.note("removed " + std::to_string(removed) + " temporary files of unfinished saves");
    }
    std::string failure;
    quint16 port = front_.listen(options_.host, options_.port, failure);
    if (port == 0) error = QString::fromStdString(failure);
    else log_.note("listening on port " + std::to_string(port) + ", " + storage_->describe() +
                   (pages_.serving() ? ", configurator pages from " + pages_.root().string() : ", no configurator pages"));
    return port;
}

void ServiceApp::run() {
    front_.run();
    log_.flush(); // the lines of the last requests, whose writing the stop overtook
    checks_.stop();
    if (commands_) commands_->stop();
    api_->stop();
}

} // namespace pupitre::service
