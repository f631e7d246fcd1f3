#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pupitre::service {

// One connection to the PostgreSQL database. Every statement waits at most its deadline (the
// server's statement timeout and a margin for the network): past it, or when the server is
// gone, the call throws StorageUnavailable and the connection counts as broken. A statement
// the server refuses throws by its SQL state (see `classify`), the connection still usable.
class PgConnection {
public:
    struct Settings {
        std::string url;
        std::chrono::milliseconds statementTimeout{5000};
        std::chrono::seconds connectTimeout{3};
        // How the server lists the connection (pg_stat_activity).
        std::string application = "pupitre-service";
    };
    // Rows of text and byte values; a NULL reads as nothing.
    struct Rows {
        std::vector<std::vector<std::optional<std::string>>> rows;
        std::size_t affected = 0;
        bool empty() const { return rows.empty(); }
        const std::optional<std::string>& at(std::size_t row, std::size_t column) const { return rows[row][column]; }
    };

    // What a refused statement means for the request, by its SQL state.
    enum class Refusal { Unavailable, Value, Fault };
    static Refusal classify(const std::string& sqlState);

    // Connects; throws StorageUnavailable when the server cannot be reached.
    explicit PgConnection(const Settings& settings);
    ~PgConnection() = default;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement with $1…$n taken as given (text and bytes alike); gives its rows.
    Rows run(const std::string& sql, const std::vector<std::optional<std::string>>& parameters = {});
    // Runs statements without parameters, several at once (a schema step).
    void script(const std::string& sql);
    bool broken() const { return broken_; }
    // Ends the transaction under way without keeping it; never throws (a failure breaks the
    // connection, and the server drops the transaction with it).
    void rollBack() noexcept;

    // A notification of a channel this connection listens to.
    struct Notice {
        std::string channel;
        std::string payload;
    };
    // The notifications that came, waiting for the first until `deadline` when none is here
    // yet, or until `wake` (a descriptor, -1 for none) becomes readable.
    std::vector<Notice> awaitNotices(std::chrono::steady_clock::time_point deadline, int wake = -1);

private:
    pg_result* wait(std::chrono::steady_clock::time_point deadline);
    [[noreturn]] void fail(const std::string& what);
    Rows collect();
    std::vector<Notice> takeNotices();

    struct Finish {
        void operator()(pg_conn* connection) const;
    };
    // Owned from the moment libpq makes it, so a failed attempt frees it too.
    // The statements prepared on this connection, by their text (a bounded few: the service's own).
    static constexpr std::size_t MaxPrepared = 256;
    std::unordered_map<std::string, std::string> prepared_;
    std::unique_ptr<pg_conn, Finish> connection_;
    std::chrono::milliseconds deadlineMargin_;
    std::chrono::milliseconds statementTimeout_;
    bool broken_ = false;
};

} // namespace pupitre::service
