/*
 * Keeps the service's files in PostgreSQL behind paths: each path maps to a service file, a
 * member's identity record or a member's document, and so to a table. Statements go through run(),
 * on the transaction open on this thread or else on a pooled connection. Reads file the tag they
 * saw with the count of its slot, so that during a request opened by beginReadAhead() a lease or
 * one look at the counters can confirm the tag without reading the row. Writes and removals end in
 * changed(), which waits, after the commit, for lease holders to hear of them.
 */
#include "PgStorage.h"

#include "FileListRule.h"
#include "PgDownloads.h"
#include "PgLeaseKeeper.h"
#include "PgSchema.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <string>

namespace pupitre::service {

namespace {

// The transaction under way on this thread, with the store it belongs to.
thread_local const PgStorage* currentStore = nullptr;
// Borrowed from the pool lease held in inTransaction(), and set and cleared together with
// currentStore.
thread_local PgConnection* currentConnection = nullptr;
// The transaction under way on this thread changed what the counters count.
thread_local bool changedInTransaction = false;

// As the whole rest of a path after the member key, this name leads to members.identity instead of
// member_documents.
constexpr const char* IdentityFile = "identite.xml";
// Documents found ahead with one identity record, at most.
constexpr std::size_t MaxReadAhead = 4;

// The request under way on this thread: when it arrived, the tags found ahead for it by path
// (a path found without a row has none), and the change counters read after it arrived, once
// a read wants them.
struct Asking {
    // Null while no request is under way; compared with `this`, so a request opened on one store
    // never serves another.
    const PgStorage* store = nullptr;
    Storage::Clock::time_point asked;
    std::map<std::string, std::optional<std::string>> foundAhead;
    // Set even when the look brought no counts, so a request asks for them once at most.
    bool counted = false;
    std::optional<PgRevisionWatch::Revisions> counts;
};
thread_local Asking asking;

// The slot of the counter that counts the changes of $1 (a member, or a service file) and its
// count, read in the statement that reads the file.
const std::string SlotCount =
    "pupitre_slot($1)::text, (SELECT revision FROM store_revisions WHERE slot = pupitre_slot($1))::text";

// Every slot heard at least as far as counted.
bool covers(const ReadLease::Revisions& heard, const ReadLease::Revisions& counts) {
    // One slot behind is enough to fail: 7 heard against 8 counted returns false whatever the
    // others hold. Being ahead passes, because counts only rise.
    for (std::size_t slot = 0; slot < counts.size(); ++slot)
        if (heard[slot] < counts[slot]) return false;
    return true;
}

// A count of milliseconds as the database wrote it; 0 for anything else.
std::int64_t milliseconds(const std::optional<std::string>& text) {
    // Starts at zero because from_chars leaves it untouched when it finds no number or one that
    // does not fit.
    std::int64_t count = 0;
    if (text) std::from_chars(text->data(), text->data() + text->size(), count);
    return count;
}

// tolower is undefined for negative values, so each byte passes as unsigned char.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

// The watch calls back into this very object, so the store has to stay at its address for as long
// as the watch may ask.
PgStorage::PgStorage(const Options& options)
    : options_(options), pool_({options.url, options.statementTimeout, std::chrono::seconds(3)}, options.connections),
      downloads_(std::make_unique<PgDownloads>(*this)),
      watch_([this] { return readCounts(); }, options.statementTimeout + std::chrono::seconds(3)),
      lease_(options.lease) {}

// Empty when there is nothing to parse; currentTag() then confirms no tag from the counters.
std::optional<PgRevisionWatch::Revisions> PgStorage::readCounts() {
    PgConnection::Rows rows = run(PgRevisionWatch::CountsQuery);
    if (rows.empty() || !rows.at(0, 0)) return std::nullopt;
    return PgRevisionWatch::parse(*rows.at(0, 0));
}

// Defined here, where PgDownloads and PgLeaseKeeper are complete types, which the unique_ptr
// members need to delete what they own.
PgStorage::~PgStorage() = default;

bool PgStorage::prepare(std::string& error) {
    try {
        {
            // The inner scope ends this lease before the keeper is started and waited for, so
            // preparing does not hold a pool connection meanwhile.
            PgPool::Lease connection = pool_.take();
            PgSchema::migrate(*connection);
        }
        // A second prepare() goes through the migration again, which finds nothing to do, but
        // keeps the keeper already made.
        if (options_.holdReadLease && !keeper_) {
            keeper_ = std::make_unique<PgLeaseKeeper>(pool_.settings(), lease_);
            keeper_->awaitFirst(pool_.settings().statementTimeout + pool_.settings().connectTimeout);
        }
        return true;
    } catch (const StorageError& failure) {
        error = failure.what();
        return false;
    }
}

std::string PgStorage::describe() const {
    // The URL may carry a password: only the kind of store is told.
    return "database (PostgreSQL, " + std::to_string(options_.connections) + " connections at most)";
}

Downloads& PgStorage::downloads() { return *downloads_; }

// Inside a transaction a failure goes straight to the caller: a new connection would lack the
// BEGIN and the work done so far. Outside one, each statement commits on its own.
PgConnection::Rows PgStorage::run(const std::string& sql, const std::vector<std::optional<std::string>>& parameters) {
    if (currentStore == this && currentConnection) return currentConnection->run(sql, parameters);
    {
        // The scope gives the broken connection back before another is taken, so a thread does not
        // hold two at once here.
        PgPool::Lease connection = pool_.take();
        try {
            return connection->run(sql, parameters);
        } catch (const StorageUnavailable&) {
            // A kept connection whose server restarted since: once more on a new one.
            if (!connection.reused() || !connection->broken()) throw;
        }
    }
    // Reached only after a reused connection proved broken. There is no third attempt: a failure
    // here goes to the caller.
    PgPool::Lease fresh = pool_.take();
    return fresh->run(sql, parameters);
}

// Another thread using the same store gets false here, and its statements run on connections of
// their own, outside this transaction.
bool PgStorage::inTransactionHere() const { return currentStore == this && currentConnection; }

// Period 0 stands for no lease held.
bool PgStorage::holdsReadLease() const { return lease_.period(Clock::now()) != 0; }

// A nested call joins the transaction under way: its work neither begins nor commits anything, and
// its exception undoes the whole when it reaches the outermost call. So a write() inside
// runChange() stays under the member's lock.
void PgStorage::inTransaction(const std::function<void(PgConnection&)>& work) {
    if (inTransactionHere()) return work(*currentConnection);
    endReadAhead(); // a change reads afresh, under its locks
    std::optional<PgPool::Lease> lease(pool_.take());
    try {
        (*lease)->run("BEGIN");
    } catch (const StorageUnavailable&) {
        // A kept connection whose server restarted since: once more on a new one.
        if (!lease->reused() || !(*lease)->broken()) throw;
        // Given back first, so that this thread never holds two of the pool's limited connections.
        lease.reset();
        lease.emplace(pool_.take());
        (*lease)->run("BEGIN");
    }
    PgConnection& connection = **lease;
    // Set only once BEGIN has succeeded; from here run() on this thread sends its statements to
    // this connection.
    currentStore = this;
    currentConnection = &connection;
    changedInTransaction = false;
    try {
        work(connection);
        // Inside the try, so a refused COMMIT also clears the thread's markers and reaches the
        // caller as a failure.
        connection.run("COMMIT");
    } catch (...) {
        // Cleared before the rollback, so that even if that throws, later statements do not go to
        // a connection already given back.
        currentStore = nullptr;
        currentConnection = nullptr;
        changedInTransaction = false;
        connection.rollBack();
        throw;
    }
    currentStore = nullptr;
    currentConnection = nullptr;
    // The wait below takes a connection of its own, so this one goes back first. Waiting before
    // COMMIT would be useless: PostgreSQL delivers a transaction's notifications only once it
    // commits.
    lease.reset();
    if (std::exchange(changedInTransaction, false)) awaitReaders();
}

// Within a transaction the change is only noted, so that many writes cost one wait after the
// commit. Outside, the statement has already committed and the wait starts at once.
void PgStorage::changed() {
    if (inTransactionHere()) changedInTransaction = true;
    else awaitReaders();
}

// Listens before it looks, so that no word said after the look is missed. A failure here
// comes after the change was kept: the change stands, and the readers that did not say they
// heard of it still stop serving what they read once their lease runs out.
void PgStorage::awaitReaders() {
    try {
        PgPool::Lease connection = pool_.take();
        connection->run("LISTEN pupitre_heard");
        try {
            awaitReaders(*connection);
        } catch (const StorageError&) {
            // A connection still usable goes back to the pool deaf, or it would gather every
            // instance's words from now on.
            if (!connection->broken()) connection->run("UNLISTEN pupitre_heard");
            throw;
        }
        connection->run("UNLISTEN pupitre_heard");
        connection->awaitNotices(Clock::now()); // what came meanwhile is not kept for the next
    } catch (const StorageError&) {
    }
}

// Lists the readers whose lease still runs and who have not heard every count, then waits until
// each has caught up or its lease has ended. Each is held to the counts of this one look, so later
// changes do not prolong the wait.
void PgStorage::awaitReaders(PgConnection& connection) {
    struct Laggard {
        ReadLease::Revisions counts;
        Clock::time_point until;
    };
    std::map<std::string, Laggard> laggards;
    // One statement reads leases and counts together. The time left is worked out on the
    // database's clock and sent as a duration, rounded up, so this machine's clock need not agree:
    // 1.2341 seconds left becomes 1235.
    PgConnection::Rows readers = connection.run(
        "SELECT r.reader, r.heard, c.counts, "
        "greatest(0, ceil(extract(epoch FROM r.lease_until - clock_timestamp()) * 1000))::bigint::text "
        "FROM store_readers r, (" + std::string(PgRevisionWatch::CountsQuery) + ") c(counts) "
        "WHERE r.lease_until > clock_timestamp()");
    // Taken after the answer arrived, so the deadlines fall late rather than early by the time the
    // answer travelled.
    Clock::time_point looked = Clock::now();
    for (const auto& row : readers.rows) {
        std::optional<ReadLease::Revisions> counts = PgRevisionWatch::parse(row[2].value_or(""));
        std::optional<ReadLease::Revisions> heard = PgRevisionWatch::parse(row[1].value_or(""));
        // A reader whose heard text cannot be parsed counts as behind and is waited for.
        if (!counts || (heard && covers(*heard, *counts))) continue;
        laggards[row[0].value_or("")] = {*counts, looked + std::chrono::milliseconds(milliseconds(row[3]))};
    }
    while (!laggards.empty()) {
        // The wait ends at the earliest deadline at the latest, where the erase below drops that
        // reader; so the loop ends even if nobody answers.
        Clock::time_point next = Clock::time_point::max();
        for (const auto& [reader, laggard] : laggards) next = std::min(next, laggard.until);
        for (const PgConnection::Notice& notice : connection.awaitNotices(next)) {
            // A word is the reader's name, a space, then the counts it heard. The split is at the
            // first space, so a name must not contain one.
            std::size_t space = notice.payload.find(' ');
            if (space == std::string::npos) continue;
            auto found = laggards.find(notice.payload.substr(0, space));
            // Words of readers not awaited are passed over: they were up to date at the look, are
            // already struck off, or came later.
            if (found == laggards.end()) continue;
            std::optional<ReadLease::Revisions> heard = PgRevisionWatch::parse(notice.payload.substr(space + 1));
            // A reader that has heard only part of the counts stays on the list until a later word
            // covers them all.
            if (heard && covers(*heard, found->second.counts)) laggards.erase(found);
        }
        Clock::time_point now = Clock::now();
        std::erase_if(laggards, [&](const auto& entry) { return entry.second.until <= now; });
    }
}

// The row lock makes changes of one member take turns until the commit. A member without a row
// gives nothing to lock, and the edit still runs. The edit must make its calls on this thread, or
// they run outside the transaction.
void PgStorage::runChange(const std::string& member, const std::function<void()>& edit) {
    inTransaction([&](PgConnection& connection) {
        connection.run("SELECT 1 FROM members WHERE member_key = $1 FOR UPDATE", {member});
        edit();
    });
}

void PgStorage::transaction(const std::function<void()>& work) {
    inTransaction([&](PgConnection&) { work(); });
}

// With "k1" a valid key, "k1/identite.xml" is an identity, "k1/notes/a.xml" is the document
// "notes/a.xml" of k1, and "k1" alone is a service file. When the first part is no key, the whole
// path names a service file. An unsafe path has no place.
std::optional<PgStorage::Place> PgStorage::placeOf(const std::string& path) {
    if (!FileListRule::isSafeRelativePath(path)) return std::nullopt;
    std::size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    if (slash == std::string::npos || !FileListRule::isKey(first)) return Place{Place::Kind::ServiceFile, "", path};
    std::string rest = path.substr(slash + 1);
    if (rest == IdentityFile) return Place{Place::Kind::Identity, first, rest};
    return Place{Place::Kind::MemberDocument, first, rest};
}

std::optional<std::string> PgStorage::read(const std::string& path) {
    std::optional<Place> place = placeOf(path);
    if (!place) return std::nullopt;
    PgConnection::Rows rows;
    switch (place->kind) {
    case Place::Kind::Identity:
        // write() creates a member row without identity when a document comes first; such a row
        // reads as no file.
        rows = run("SELECT identity FROM members WHERE member_key = $1 AND identity IS NOT NULL", {place->member});
        break;
    case Place::Kind::MemberDocument:
        rows = run("SELECT content FROM member_documents WHERE member_key = $1 AND path = $2",
                   {place->member, place->path});
        break;
    case Place::Kind::ServiceFile:
        rows = run("SELECT content FROM service_files WHERE path = $1", {place->path});
        break;
    }
    if (rows.empty()) return std::nullopt;
    return rows.at(0, 0);
}

// Returns the tag with the bytes, or the tag alone when it equals `known`; an empty `known`
// therefore brings the bytes. Nothing is returned for an unsafe path or a missing file.
std::optional<Storage::Version> PgStorage::readVersion(const std::string& path, const std::string& known) {
    std::optional<Place> place = placeOf(path);
    if (!place) return std::nullopt;
    // A transaction must see its own uncommitted changes, which kept tags do not reflect, so it
    // asks the database.
    if (!inTransactionHere())
        if (std::optional<std::optional<std::string>> tag = currentTag(path)) {
            if (!*tag) return std::nullopt;
            // A current tag that differs from the caller's is no answer yet: the bytes are still
            // needed, so the query below runs.
            if (!known.empty() && **tag == known) return Version{known, std::nullopt};
        }
    // The bytes travel only when they changed.
    std::uint64_t period = lease_.period(Clock::now());
    // The period was taken before the query, so a read during which the lease changes is filed
    // under the one it began in.
    PgConnection::Rows rows;
    switch (place->kind) {
    case Place::Kind::Identity:
        // Members have no revision column, so an identity's tag is the digest of its bytes. In all
        // three queries $1 must be what the triggers count by, the member key or the service path,
        // because SlotCount derives the slot from it.
        rows = run("SELECT t.tag, CASE WHEN t.tag = $2 THEN NULL ELSE m.identity END, " + SlotCount +
                       " FROM members m, LATERAL (SELECT md5(m.identity) AS tag) t "
                       "WHERE m.member_key = $1 AND m.identity IS NOT NULL",
                   {place->member, known});
        break;
    case Place::Kind::MemberDocument:
        rows = run("SELECT t.tag, CASE WHEN t.tag = $3 THEN NULL ELSE d.content END, " + SlotCount +
                       " FROM member_documents d, "
                       "LATERAL (SELECT d.revision::text || ':' || d.changed_at::text AS tag) t "
                       "WHERE d.member_key = $1 AND d.path = $2",
                   {place->member, place->path, known});
        break;
    case Place::Kind::ServiceFile:
        rows = run("SELECT t.tag, CASE WHEN t.tag = $2 THEN NULL ELSE f.content END, " + SlotCount +
                       " FROM service_files f, "
                       "LATERAL (SELECT f.revision::text || ':' || f.changed_at::text AS tag) t WHERE f.path = $1",
                   {place->path, known});
        break;
    }
    if (rows.empty()) return std::nullopt;
    // Not done in a transaction: the count read there may include changes that are later rolled
    // back.
    if (!inTransactionHere()) remember(path, rows.at(0, 0), rows.at(0, 2), rows.at(0, 3), period);
    return Version{rows.at(0, 0).value_or(""), rows.at(0, 1)};
}

// The outer optional is empty when nothing can be confirmed and the row must be read; the inner
// one is empty when the file is known to be missing. It tries the tags found ahead, then the
// lease, then the counters.
std::optional<std::optional<std::string>> PgStorage::currentTag(const std::string& path) {
    // Without a request there is no arrival time to hold the counters to, so nothing is confirmed.
    if (asking.store != this) return std::nullopt;
    auto found = asking.foundAhead.find(path);
    if (found != asking.foundAhead.end()) return found->second;
    Verified known;
    {
        std::lock_guard lock(verifiedMutex_);
        auto kept = verified_.find(path);
        if (kept == verified_.end()) return std::nullopt;
        // Copied out, so that the mutex is not held while the counters may be asked for over the
        // network.
        known = kept->second;
    }
    switch (lease_.judge(known.period, std::size_t(known.slot), known.revision, Clock::now())) {
    case ReadLease::Verdict::Current: return known.tag;
    case ReadLease::Verdict::Changed: return std::nullopt;
    case ReadLease::Verdict::Unknown: break;
    }
    if (!asking.counted) {
        asking.counts = watch_.after(asking.asked);
        asking.counted = true;
    }
    // A tag kept at count 12 stands while its slot still reads 12. At 13 the row is read again,
    // even if the change was to another member sharing the slot.
    if (!asking.counts || (*asking.counts)[std::size_t(known.slot)] != known.revision) return std::nullopt;
    return known.tag;
}

void PgStorage::remember(const std::string& path, const std::optional<std::string>& tag,
                         const std::optional<std::string>& slot, const std::optional<std::string>& revision,
                         std::uint64_t period) {
    // An absent tag is worth keeping, as it records a missing file; an empty one is not, nor is a
    // read without its count.
    if (!slot || !revision || (tag && tag->empty())) return;
    Verified read{tag, 0, 0, period};
    try {
        read.slot = std::stoi(*slot);
        read.revision = std::stoll(*revision);
    } catch (const std::exception&) {
        return;
    }
    // currentTag() indexes the counts with this slot unchecked, so the range is enforced here.
    if (read.slot < 0 || std::size_t(read.slot) >= PgRevisionWatch::Slots) return;
    std::lock_guard lock(verifiedMutex_);
    auto found = verified_.find(path);
    // A statement that ended late may bring an older read than one already kept.
    if (found != verified_.end() && found->second.slot == read.slot && found->second.revision > read.revision) return;
    // When full, the whole map is dropped; this costs only fresh reads. Replacing a path already
    // kept never triggers it.
    if (found == verified_.end() && verified_.size() >= MaxVerified) verified_.clear();
    verified_[path] = std::move(read);
}

// The paths of one member only (the first one's), in the tags' forms of readVersion. The
// documents are named one parameter each: an array would keep the planner from the index.
void PgStorage::beginReadAhead(const std::vector<std::string>& paths, Clock::time_point asked) {
    endReadAhead();
    if (inTransactionHere()) return;
    // Opened before any path is examined, so even an empty list lets later reads use the counters.
    asking = Asking{this, asked, {}, false, std::nullopt};
    std::string member;
    // Index 0 is kept for the member key, so parameters[i] is always $(i + 1).
    std::vector<std::optional<std::string>> parameters(1);
    std::map<std::string, std::optional<std::string>> tags;
    for (const std::string& path : paths) {
        std::optional<Place> place = placeOf(path);
        // Skipped paths get no entry in the tags, so they are later read on their own and not
        // taken for missing.
        if (!place || place->kind == Place::Kind::ServiceFile || (!member.empty() && place->member != member)) continue;
        // The size includes the member's place: with four documents it is 5 and the next one is
        // left out.
        if (place->kind == Place::Kind::MemberDocument && parameters.size() > MaxReadAhead) continue;
        member = place->member;
        // Stays empty if the query returns no row for it, which then means missing.
        tags.emplace(path, std::nullopt);
        if (place->kind == Place::Kind::MemberDocument) parameters.push_back(place->path);
    }
    if (member.empty()) return;
    const std::string identity = member + '/' + IdentityFile;
    // If every path can be confirmed from what is kept, the query is spared; one unknown path
    // sends them all to it.
    if (tags.count(identity)) {
        bool allCurrent = true;
        std::map<std::string, std::optional<std::string>> current;
        for (const auto& [path, unknown] : tags) {
            std::optional<std::optional<std::string>> tag = currentTag(path);
            if (!tag) {
                allCurrent = false;
                break;
            }
            current.emplace(path, *tag);
        }
        if (allCurrent) {
            asking.foundAhead = std::move(current);
            return;
        }
    }
    parameters[0] = member;
    // The NULL in the path column marks the identity's row among those of the documents joined
    // below.
    std::string sql = "SELECT NULL::text, md5(identity), " + SlotCount +
                      " FROM members WHERE member_key = $1 AND identity IS NOT NULL";
    // With two documents, i = 1 appends the second SELECT up to "IN ($2" and i = 2 appends ",
    // $3)". With none, only the identity is asked for.
    for (std::size_t i = 1; i < parameters.size(); ++i)
        sql += (i == 1 ? " UNION ALL SELECT path, revision::text || ':' || changed_at::text, " + SlotCount +
                             " FROM member_documents WHERE member_key = $1 AND path IN ($"
                       : std::string(", $")) +
               std::to_string(i + 1) + (i + 1 == parameters.size() ? ")" : "");
    std::optional<std::string> slot, revision;
    std::uint64_t period = lease_.period(Clock::now());
    try {
        for (const auto& row : run(sql, parameters).rows) {
            std::string path = row[0] ? member + '/' + *row[0] : identity;
            tags[path] = row[1];
            remember(path, row[1], row[2], row[3], period);
            // Every row counts on the same member's slot and comes from one statement, so the last
            // row's count also serves for the documents found missing.
            slot = row[2];
            revision = row[3];
        }
    } catch (const StorageError&) {
        return; // each read then goes on its own and meets the failure itself
    }
    // A document found missing beside a known member stays missing while the count stays.
    if (tags[identity])
        for (const auto& [path, tag] : tags)
            if (!tag) remember(path, std::nullopt, slot, revision, period);
    asking.foundAhead = std::move(tags);
}

void PgStorage::endReadAhead() {
    // A request opened on this thread by another store is left alone.
    if (asking.store == this) asking = Asking{};
}

bool PgStorage::exists(const std::string& path) { return read(path).has_value(); }

bool PgStorage::write(const std::string& path, const std::string& bytes, std::string& error) {
    // What was found ahead predates this write, so a later read in the same request must not be
    // answered from it.
    endReadAhead();
    std::optional<Place> place = placeOf(path);
    if (!place) {
        error = "unsafe path";
        return false;
    }
    switch (place->kind) {
    case Place::Kind::Identity:
        run("INSERT INTO members (member_key, identity) VALUES ($1, $2) "
            "ON CONFLICT (member_key) DO UPDATE SET identity = excluded.identity, changed_at = now()",
            {place->member, bytes});
        break;
    case Place::Kind::MemberDocument:
        // The member's row must exist before the document, which references it; one transaction
        // keeps both or neither.
        inTransaction([&](PgConnection& connection) {
            connection.run("INSERT INTO members (member_key) VALUES ($1) ON CONFLICT DO NOTHING", {place->member});
            // The schema's trigger gives changed bytes a new revision.
            connection.run("INSERT INTO member_documents (member_key, path, content) VALUES ($1, $2, $3) "
                           "ON CONFLICT (member_key, path) DO UPDATE SET content = excluded.content",
                           {place->member, place->path, bytes});
        });
        break;
    case Place::Kind::ServiceFile:
        // Writing the same bytes again leaves the revision and time alone, so the tag stays, yet
        // the slot's count still rises.
        run("INSERT INTO service_files (path, content) VALUES ($1, $2) "
            "ON CONFLICT (path) DO UPDATE SET content = excluded.content",
            {place->path, bytes});
        break;
    }
    changed();
    return true;
}

bool PgStorage::remove(const std::string& path, std::string& error) {
    endReadAhead();
    std::optional<Place> place = placeOf(path);
    // An identity cannot be removed here and is refused like an unsafe path. Removing a file that
    // does not exist succeeds.
    if (!place || place->kind == Place::Kind::Identity) {
        error = "unsafe path";
        return false;
    }
    if (place->kind == Place::Kind::MemberDocument)
        run("DELETE FROM member_documents WHERE member_key = $1 AND path = $2", {place->member, place->path});
    else
        run("DELETE FROM service_files WHERE path = $1", {place->path});
    changed();
    return true;
}

std::vector<std::string> PgStorage::list(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> files;
    // The added letter turns a folder into a file path that placeOf() accepts: "k1/notes/" becomes
    // the document "notes/x", and dropping the letter leaves the prefix "notes/". Service files
    // are not listed.
    std::optional<Place> place = placeOf(folder + "x");
    if (!place || place->kind != Place::Kind::MemberDocument) return files;
    std::string prefix = place->path.substr(0, place->path.size() - 1);
    // starts_with takes the prefix literally, where LIKE would read "%" and "_" as wildcards.
    PgConnection::Rows rows = run("SELECT path FROM member_documents WHERE member_key = $1 AND starts_with(path, $2)",
                                  {place->member, prefix});
    std::string wanted = lower(suffix);
    for (const auto& row : rows.rows) {
        const std::string& path = *row[0];
        // Keeps the suffix from overlapping the folder's own name, and the subtraction below from
        // wrapping around.
        if (path.size() < prefix.size() + suffix.size()) continue;
        if (lower(path.substr(path.size() - suffix.size())) != wanted) continue;
        // Names are relative to the folder and keep any subfolder: "notes/old/a.xml" under
        // "notes/" gives "old/a.xml".
        files.push_back(path.substr(prefix.size()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Visits service files, then identities, then documents, each group in byte order whatever the
// database's locale. Each group is loaded whole before its first visit, and outside a transaction
// the three queries may see different states.
void PgStorage::forEachFile(const std::function<void(const std::string& path, const std::string& bytes)>& visit) {
    for (const auto& row : run("SELECT path, content FROM service_files ORDER BY path COLLATE \"C\"").rows)
        visit(*row[0], *row[1]);
    for (const auto& row : run("SELECT member_key, identity FROM members WHERE identity IS NOT NULL "
                               "ORDER BY member_key COLLATE \"C\"").rows)
        visit(*row[0] + "/" + IdentityFile, *row[1]);
    for (const auto& row : run("SELECT member_key, path, content FROM member_documents "
                               "ORDER BY member_key COLLATE \"C\", path COLLATE \"C\"").rows)
        visit(*row[0] + "/" + *row[1], *row[2]);
}

} // namespace pupitre::service
