#pragma once

#include "PgPool.h"
#include "PgRevisionWatch.h"
#include "ReadLease.h"
#include "Storage.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace pupitre::service {

// The store of a PostgreSQL database, shared by every service instance that names it: the
// service's files, the members with their identity records, each member's documents and
// pictures as bytes, and the downloads, so any instance serves any step of a download. A
// change request is one transaction that first locks its member's row, so changes of one
// member through several instances follow each other and none is lost. The schema is the
// service's own: created and brought up to date at start (see PgSchema).
class PgStorage : public Storage {
public:
    struct Options {
        std::string url;
        std::size_t connections = 4;
        std::chrono::milliseconds statementTimeout{5000};
        // An instance that serves requests holds a read lease; one that only writes (an
        // import, a tool) has no need of it.
        bool holdReadLease = false;
        ReadLease::Terms lease{};
    };
    explicit PgStorage(const Options& options);
    ~PgStorage() override;

    // Creates or brings the schema up to date, then takes the read lease when it holds one;
    // false with the reason (a lease not taken is none: reads then ask the database).
    bool prepare(std::string& error);

    std::optional<std::string> read(const std::string& path) override;
    bool exists(const std::string& path) override;
    // The tag is the row's revision with its time of change (a row made anew starts again at 1);
    // an identity record's is the digest of its bytes.
    std::optional<Version> readVersion(const std::string& path, const std::string& known) override;
    // One statement finds the tags of one member's identity record and documents, or none
    // when every one of them was read before and the change counters of the member's slot are
    // still the ones read with it (see PgRevisionWatch); a version read after it, on this
    // thread, whose tag is still the one known takes no statement.
    void beginReadAhead(const std::vector<std::string>& paths, Clock::time_point asked) override;
    void endReadAhead() override;
    bool write(const std::string& path, const std::string& bytes, std::string& error) override;
    bool remove(const std::string& path, std::string& error) override;
    std::vector<std::string> list(const std::string& folder, const std::string& suffix) override;
    Downloads& downloads() override;
    std::string describe() const override;

    // Every file, for an export: its path and bytes, one at a time.
    void forEachFile(const std::function<void(const std::string& path, const std::string& bytes)>& visit);
    // Runs `work` as one transaction, without a member lock (an import).
    void transaction(const std::function<void()>& work);

    // One statement on the transaction under way on this thread, or on a connection of the pool.
    PgConnection::Rows run(const std::string& sql, const std::vector<std::optional<std::string>>& parameters = {});

    // Waits until every instance holding a read lease heard of every change committed so far,
    // or until its lease ran out. Each change through a store waits so before it is answered;
    // a tool that changed the database by other means calls it before it counts on the
    // instances serving the change. Never throws: the change is kept by then.
    void awaitReaders();

    // For tests: whether the read lease holds now, and the counters' exchanges sent so far.
    bool holdsReadLease() const;
    std::uint64_t counterExchanges() const { return watch_.exchanges(); }

protected:
    void runChange(const std::string& member, const std::function<void()>& edit) override;

private:
    // Where a path is kept: a member's identity record, a member document or a service file.
    struct Place {
        enum class Kind { Identity, MemberDocument, ServiceFile } kind;
        std::string member;
        std::string path;
    };
    static std::optional<Place> placeOf(const std::string& path);
    void inTransaction(const std::function<void(PgConnection&)>& work);
    bool inTransactionHere() const;

    // A file's tag as last read ("nothing" for a member's document found missing), with the
    // count of its slot read in the same statement: while the count stays, so does the file.
    struct Verified {
        std::optional<std::string> tag;
        int slot = 0;
        std::int64_t revision = 0;
        std::uint64_t period = 0; // of the read lease the statement was sent in
    };
    static constexpr std::size_t MaxVerified = 32768;
    // The tag of `path` for the request under way on this thread, when it is known unchanged
    // since the request arrived: an outer nothing when it is not known so.
    std::optional<std::optional<std::string>> currentTag(const std::string& path);
    // One exchange that reads every change counter.
    std::optional<PgRevisionWatch::Revisions> readCounts();
    void remember(const std::string& path, const std::optional<std::string>& tag, const std::optional<std::string>& slot,
                  const std::optional<std::string>& revision, std::uint64_t period);
    // After a change: waits for the readers now, or once the transaction under way committed.
    void changed();
    void awaitReaders(PgConnection& listening);

    Options options_;
    PgPool pool_;
    std::unique_ptr<Downloads> downloads_;
    PgRevisionWatch watch_;
    ReadLease lease_;
    std::unique_ptr<class PgLeaseKeeper> keeper_;
    std::mutex verifiedMutex_;
    std::unordered_map<std::string, Verified> verified_;
};

} // namespace pupitre::service
