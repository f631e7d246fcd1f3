#pragma once

#include "PgConnection.h"
#include "ReadLease.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace pupitre::service {

// Holds this instance's read lease in the database ("store_readers"), on a connection and a
// thread of its own: takes it, renews it, hears every change the store's triggers announce
// ("pupitre_changes"), and says what it heard ("pupitre_heard") so that the change's writer
// may answer. When the connection fails the lease counts as lost at once; another is taken
// once the database answers again. At the end the lease is given back, so no writer waits
// for an instance that stopped.
class PgLeaseKeeper {
public:
    PgLeaseKeeper(PgConnection::Settings settings, ReadLease& lease);
    ~PgLeaseKeeper();
    PgLeaseKeeper(const PgLeaseKeeper&) = delete;
    PgLeaseKeeper& operator=(const PgLeaseKeeper&) = delete;

    // Waits at most `longest` for the first attempt to take the lease to end, either way.
    void awaitFirst(std::chrono::milliseconds longest);
    const std::string& reader() const { return reader_; }

    // A change announced as "slot revision"; nothing for any other text.
    static std::optional<std::pair<std::size_t, std::int64_t>> parseChange(const std::string& payload);
    // The counts as the text the database keeps ("3,0,7,…").
    static std::string text(const ReadLease::Revisions& counts);

private:
    void run();
    void hold();
    void take(PgConnection& connection);
    // Says what was heard and renews the lease, in one statement.
    void report(PgConnection& connection);
    void pause(std::chrono::milliseconds length);
    std::string term() const;

    PgConnection::Settings settings_;
    ReadLease& lease_;
    std::string reader_;
    int wake_ = -1;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable tried_;
    bool triedOnce_ = false;
    std::thread thread_;
};

} // namespace pupitre::service
