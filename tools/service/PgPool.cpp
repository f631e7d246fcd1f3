/*
 * Hands out connections under a bound: take reuses an idle one or opens another, and a Lease gives
 * its connection back when destroyed, waking one waiter.
 */
#include "PgPool.h"

#include "PeerWait.h"
#include "Storage.h"

namespace pupitre::service {

PgPool::PgPool(PgConnection::Settings settings, std::size_t bound) : settings_(std::move(settings)), bound_(bound) {}

PgPool::Lease PgPool::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    auto free = [this] { return !idle_.empty() || open_ < bound_; };
    if (!free()) {
        PeerWait waiting;
        if (!freed_.wait_for(lock, settings_.statementTimeout, free))
            throw StorageUnavailable("every database connection is taken");
    }
    if (!idle_.empty()) {
        std::unique_ptr<PgConnection> connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection), true);
    }
    // Counted before the lock is released, so threads connecting at once cannot pass the bound,
    // and a slow connect holds up nobody else.
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<PgConnection>(settings_), false);
    } catch (...) {
        lock.lock();
        // Without this each failed connect would take a place for good.
        --open_;
        freed_.notify_one();
        throw;
    }
}

void PgPool::giveBack(std::unique_ptr<PgConnection> connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (connection->broken()) --open_;
    else idle_.push_back(std::move(connection));
    freed_.notify_one();
}

} // namespace pupitre::service
