/*
 * Keeps this instance's row in store_readers from a background thread and passes the change
 * counters to the ReadLease. The thread repeats hold, which connects, listens, takes the lease and
 * then reports after changes and at each renewal time, until a storage failure or the destructor
 * ends it. The eventfd interrupts the waits for notices and between attempts; the mutex guards
 * triedOnce_ alone.
 */
#include "PgLeaseKeeper.h"

#include "Storage.h"

#include <sodium.h>
#include <sys/eventfd.h>
#include <poll.h>
#include <unistd.h>

#include <charconv>

namespace pupitre::service {

namespace {

using Clock = ReadLease::Clock;

std::string randomName() {
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    // Two digits a byte and the closing zero: 12 bytes need 25 characters.
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

} // namespace

PgLeaseKeeper::PgLeaseKeeper(PgConnection::Settings settings, ReadLease& lease)
    : settings_(std::move(settings)), lease_(lease), reader_(randomName()),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    settings_.application = "pupitre-service read lease";
    // Started last, when everything the thread uses is set.
    thread_ = std::thread([this] { run(); });
}

PgLeaseKeeper::~PgLeaseKeeper() {
    // Set before the write, so the woken thread finds it. The eventfd is never read and stays
    // readable, so later waits end at once too.
    stopping_ = true;
    std::uint64_t one = 1;
    if (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0) {
        // The loop then ends at its next renewal.
    }
    // The thread still polls the descriptor until it ends, so the close comes after.
    thread_.join();
    if (wake_ >= 0) ::close(wake_);
}

void PgLeaseKeeper::awaitFirst(std::chrono::milliseconds longest) {
    std::unique_lock lock(mutex_);
    // The condition also covers an attempt that ended before this call. The caller is not told
    // whether the lease was taken.
    tried_.wait_for(lock, longest, [this] { return triedOnce_; });
}

void PgLeaseKeeper::run() {
    while (!stopping_) {
        bool held = false;
        try {
            hold();
            held = true;
        } catch (const StorageError&) {
        }
        lease_.lost();
        {
            std::lock_guard lock(mutex_);
            triedOnce_ = true;
        }
        tried_.notify_all();
        if (!held) pause(std::chrono::seconds(1));
    }
}

void PgLeaseKeeper::hold() {
    PgConnection connection(settings_);
    // Listening must come before the counters are read in take: a change committed between the two
    // would otherwise be in neither the counts nor a notice.
    connection.script("LISTEN pupitre_changes");
    // Leases of instances that ended without giving theirs back.
    connection.run("DELETE FROM store_readers WHERE lease_until < now() - interval '1 minute'");
    take(connection);
    {
        std::lock_guard lock(mutex_);
        triedOnce_ = true;
    }
    tried_.notify_all();
    // Renewing at a third of the term leaves room for delay: a term of 9 s is renewed every 3 s.
    const auto renewEvery = lease_.terms().term / 3;
    Clock::time_point renewAt = Clock::now() + renewEvery;
    while (!stopping_) {
        bool changed = false;
        for (const PgConnection::Notice& notice : connection.awaitNotices(renewAt, wake_))
            if (auto change = parseChange(notice.payload)) {
                lease_.heard(change->first, change->second);
                changed = true;
            }
        if (stopping_) break;
        // Woken with nothing to say and not yet due. Otherwise one report answers all the changes
        // of a batch and moves the next renewal on.
        if (!changed && Clock::now() < renewAt) continue;
        report(connection);
        renewAt = Clock::now() + renewEvery;
    }
    // The lease ends here before its row goes, since writers no longer wait for this instance once
    // the row is gone.
    lease_.lost();
    connection.run("DELETE FROM store_readers WHERE reader = $1", {reader_});
}

// The counts of the moment the lease is taken stand for everything heard before: the instance
// serves nothing from here that it read before this.
void PgLeaseKeeper::take(PgConnection& connection) {
    // Taken before the query leaves, so the lease is counted from no later than the server's own
    // start of it.
    Clock::time_point sent = Clock::now();
    PgConnection::Rows rows = connection.run(
        "WITH c(counts) AS (" + std::string(PgRevisionWatch::CountsQuery) + "), "
        "r AS (INSERT INTO store_readers (reader, lease_until, heard) SELECT $1, now() + $2::text::interval, counts FROM c "
        "ON CONFLICT (reader) DO UPDATE SET lease_until = excluded.lease_until, heard = excluded.heard "
        "RETURNING heard) "
        "SELECT heard, pg_notify('pupitre_heard', $1 || ' ' || heard)::text FROM r",
        {reader_, term()});
    std::optional<ReadLease::Revisions> counts;
    // The text is NULL when the counter table is empty, and parse takes only a full set of slots.
    if (!rows.empty() && rows.at(0, 0)) counts = PgRevisionWatch::parse(*rows.at(0, 0));
    if (!counts) throw StorageFault("the store's change counters are unreadable");
    lease_.taken(*counts, sent);
}

void PgLeaseKeeper::report(PgConnection& connection) {
    Clock::time_point sent = Clock::now();
    PgConnection::Rows rows = connection.run(
        "WITH r AS (UPDATE store_readers SET lease_until = now() + $3::text::interval, heard = $2 WHERE reader = $1 "
        "RETURNING heard) "
        "SELECT pg_notify('pupitre_heard', $1 || ' ' || heard)::text FROM r",
        {reader_, text(lease_.counts()), term()});
    // Removed by another instance that took it for one of a stopped instance: taken anew.
    if (rows.empty()) return take(connection);
    lease_.renewed(sent, Clock::now());
}

void PgLeaseKeeper::pause(std::chrono::milliseconds length) {
    // Returns early when the destructor signals, so stopping need not wait out the pause.
    pollfd ready{wake_, POLLIN, 0};
    if (!stopping_) poll(&ready, 1, int(length.count()));
}

std::string PgLeaseKeeper::term() const { return std::to_string(lease_.terms().term.count()) + " milliseconds"; }

std::optional<std::pair<std::size_t, std::int64_t>> PgLeaseKeeper::parseChange(const std::string& payload) {
    std::size_t slot = 0;
    std::int64_t revision = 0;
    const char* at = payload.data();
    const char* end = payload.data() + payload.size();
    // "3 17" gives slot 3 and revision 17. "64 1" is refused as past the last slot, and "3 17x"
    // for what follows the number.
    auto [afterSlot, slotFailed] = std::from_chars(at, end, slot);
    if (slotFailed != std::errc() || afterSlot == end || *afterSlot != ' ') return std::nullopt;
    auto [afterRevision, revisionFailed] = std::from_chars(afterSlot + 1, end, revision);
    if (revisionFailed != std::errc() || afterRevision != end || slot >= PgRevisionWatch::Slots) return std::nullopt;
    return std::make_pair(slot, revision);
}

// Writes the form that PgRevisionWatch::parse reads, with no comma at either end.
std::string PgLeaseKeeper::text(const ReadLease::Revisions& counts) {
    std::string joined;
    for (std::size_t slot = 0; slot < counts.size(); ++slot) {
        if (slot) joined += ',';
        joined += std::to_string(counts[slot]);
    }
    return joined;
}

} // namespace pupitre::service
