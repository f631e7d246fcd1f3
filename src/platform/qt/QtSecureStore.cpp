/*
 * Each operation creates a keychain job, prepares it, connects its finished signal and starts it,
 * and the answer arrives later through the callback. The context is both the parent of the jobs
 * and the receiver of their signals, so once the store is destroyed, pending callbacks are not
 * called.
 */
#include "platform/qt/QtSecureStore.h"

#include <qt6keychain/keychain.h>

#include <cstdio>

namespace pupitre {

namespace {

template <class Job>
Job* prepare(Job* job, const std::string& name) {
    // The job deletes itself after it has finished, so the handlers may use it only during their
    // call and must not delete it.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(name));
    return job;
}

// Names the entry and the keystore's reason, never the secret.
void report(const char* operation, const std::string& name, const QKeychain::Job& job) {
    // The temporary UTF-8 copy lives until the call ends, which is long enough for its pointer.
    std::fprintf(stderr, "pupitre: protected store %s of \"%s\" failed: %s\n", operation, name.c_str(),
                 job.errorString().toUtf8().constData());
}

} // namespace

QtSecureStore::QtSecureStore(QString service) : service_(std::move(service)) {}

void QtSecureStore::get(const std::string& name, std::function<void(std::optional<std::string>)> done) {
    auto* job = prepare(new QKeychain::ReadPasswordJob(service_, &context_), name);
    QObject::connect(job, &QKeychain::Job::finished, &context_, [name, done = std::move(done)](QKeychain::Job* j) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(j);
        std::optional<std::string> secret;
        if (read->error() == QKeychain::NoError) {
            const QByteArray bytes = read->binaryData();
            // The length is passed explicitly, so a secret containing zero bytes comes back whole.
            secret.emplace(bytes.constData(), std::size_t(bytes.size()));
        } else if (read->error() != QKeychain::EntryNotFound) {
            // A missing entry is an ordinary answer and is not logged. The caller gets an empty
            // optional in both cases, so only this line tells a keystore failure from an absent
            // secret.
            report("read", name, *read);
        }
        if (done) done(std::move(secret));
    });
    job->start();
}

void QtSecureStore::put(const std::string& name, const std::string& secret, std::function<void(bool)> done) {
    auto* job = prepare(new QKeychain::WritePasswordJob(service_, &context_), name);
    // Stored as binary data to match the read, with no text conversion in between.
    job->setBinaryData(QByteArray(secret.data(), qsizetype(secret.size())));
    QObject::connect(job, &QKeychain::Job::finished, &context_, [name, done = std::move(done)](QKeychain::Job* j) {
        const bool ok = j->error() == QKeychain::NoError;
        if (!ok) report("write", name, *j);
        if (done) done(ok);
    });
    job->start();
}

void QtSecureStore::remove(const std::string& name, std::function<void(bool)> done) {
    auto* job = prepare(new QKeychain::DeletePasswordJob(service_, &context_), name);
    QObject::connect(job, &QKeychain::Job::finished, &context_, [name, done = std::move(done)](QKeychain::Job* j) {
        // Removing what is not there leaves the store as asked.
        const bool ok = j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound;
        if (!ok) report("removal", name, *j);
        if (done) done(ok);
    });
    job->start();
}

} // namespace pupitre
