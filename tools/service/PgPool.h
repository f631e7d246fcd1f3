#pragma once

#include "PgConnection.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace pupitre::service {

// At most `bound` connections to the database, opened when wanted and kept for the next
// request. A broken connection is dropped when handed back, so the next request connects
// afresh once the server is back.
class PgPool {
public:
    PgPool(PgConnection::Settings settings, std::size_t bound);

    class Lease {
    public:
        Lease(PgPool& pool, std::unique_ptr<PgConnection> connection, bool reused)
            : pool_(&pool), connection_(std::move(connection)), reused_(reused) {}
        Lease(Lease&& other) noexcept = default;
        ~Lease() {
            if (connection_) pool_->giveBack(std::move(connection_));
        }
        PgConnection& operator*() { return *connection_; }
        PgConnection* operator->() { return connection_.get(); }
        // Kept from an earlier request: it may have lost its server since.
        bool reused() const { return reused_; }

    private:
        PgPool* pool_;
        std::unique_ptr<PgConnection> connection_;
        bool reused_;
    };
    // A connection; throws StorageUnavailable when none frees up within the statement timeout
    // or the server cannot be reached.
    Lease take();
    const PgConnection::Settings& settings() const { return settings_; }

private:
    void giveBack(std::unique_ptr<PgConnection> connection);

    PgConnection::Settings settings_;
    std::size_t bound_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    std::size_t open_ = 0;
};

} // namespace pupitre::service
