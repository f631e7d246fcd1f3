/*
 * Runs SQL over one libpq connection in non-blocking mode, so that the wait for a statement's
 * answer is a poll bounded by a deadline. Both run and script send, then collect reads results
 * through wait until libpq has no more, and only then may the next statement leave. A lost or
 * silent connection goes through fail, which marks it broken for good; a statement the server
 * refuses throws by its SQL state and leaves the connection in use. Notifications that arrive amid
 * other traffic stay queued in libpq until awaitNotices takes them. Nothing here locks, so one
 * thread at a time may use a connection.
 */
#include "PgConnection.h"

#include "PeerWait.h"
#include "Storage.h"

#include <libpq-fe.h>
#include <poll.h>

#include <memory>

namespace pupitre::service {

namespace {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

} // namespace

PgConnection::PgConnection(const Settings& settings)
    : deadlineMargin_(settings.connectTimeout), statementTimeout_(settings.statementTimeout) {
    // libpq takes connect_timeout in seconds, while the server reads the bare numbers in the
    // options as milliseconds: the default 5000 gives statement_timeout=5000 and an idle limit of
    // 20000.
    std::string timeout = std::to_string(settings.connectTimeout.count());
    std::string options = "-c statement_timeout=" + std::to_string(settings.statementTimeout.count()) +
                          " -c idle_in_transaction_session_timeout=" +
                          std::to_string(4 * settings.statementTimeout.count());
    // The service's defaults first: what the URL names wins.
    const char* keys[] = {"connect_timeout", "options", "application_name", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), options.c_str(), settings.application.c_str(), settings.url.c_str(),
                            nullptr};
    {
        PeerWait connecting;
        // The final 1 lets dbname hold a whole connection string. Later entries override earlier
        // ones, so dbname must stay last; options named in the URL replace the whole string built
        // above, not parts of it.
        connection_.reset(PQconnectdbParams(keys, values, 1));
    }
    if (!connection_ || PQstatus(connection_.get()) != CONNECTION_OK)
        fail(std::string("cannot connect to the database: ") +
             (connection_ ? PQerrorMessage(connection_.get()) : "out of memory"));
    // From here a send may return with bytes still unsent, which is why wait flushes before it
    // reads.
    if (PQsetnonblocking(connection_.get(), 1) != 0) fail("cannot use the connection");
    // The server's notices ("already exists, skipping") are not the service's output.
    PQsetNoticeProcessor(connection_.get(), [](void*, const char*) {}, nullptr);
}

void PgConnection::Finish::operator()(pg_conn* connection) const { PQfinish(connection); }

PgConnection::Refusal PgConnection::classify(const std::string& sqlState) {
    // Matches at the start only: "57P01" falls under "57P", while "57014" does not and is compared
    // whole.
    auto is = [&](const char* prefix) { return sqlState.rfind(prefix, 0) == 0; };
    // The server or the connection is away, or the statement waited past its time (a lock
    // held by another change): the same request may work in a moment.
    if (is("08") || is("53") || is("57P") || is("40") || sqlState == "57014" || sqlState == "55P03" ||
        sqlState == "25P03")
        return Refusal::Unavailable;
    // A value the schema does not take (a constraint, a value out of range or malformed).
    if (is("23") || is("22")) return Refusal::Value;
    // A result that carried no SQL state ends here too, as the empty string matches nothing above.
    return Refusal::Fault;
}

void PgConnection::fail(const std::string& what) {
    // Set before the throw, so that whoever holds the connection sees it as broken while the
    // exception unwinds.
    broken_ = true;
    std::string message = what;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw StorageUnavailable(message);
}

namespace {

// False when the deadline passed or the socket stayed quiet until it.
bool pollUntil(pollfd& ready, std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Also keeps a negative count from poll, which would take it as a wait without limit. The cast
    // drops fractions, so less than a millisecond left counts as passed.
    if (left.count() <= 0) return false;
    PeerWait waiting;
    return poll(&ready, 1, int(left.count())) > 0;
}

} // namespace

PGresult* PgConnection::wait(std::chrono::steady_clock::time_point deadline) {
    while (PQflush(connection_.get()) == 1) {
        // Reading is watched while sending: a server blocked on its own output may not take ours
        // until some of it is read.
        pollfd ready{PQsocket(connection_.get()), POLLIN | POLLOUT, 0};
        if (!pollUntil(ready, deadline)) fail("the database does not answer");
        if ((ready.revents & POLLIN) && !PQconsumeInput(connection_.get())) fail(PQerrorMessage(connection_.get()));
    }
    // PQgetResult would block with no deadline while the answer is incomplete, so it is called
    // only once libpq is no longer busy. It gives null when the statement has no further result.
    while (PQisBusy(connection_.get())) {
        pollfd ready{PQsocket(connection_.get()), POLLIN, 0};
        if (!pollUntil(ready, deadline)) fail("the database does not answer");
        if (!PQconsumeInput(connection_.get())) fail(PQerrorMessage(connection_.get()));
    }
    return PQgetResult(connection_.get());
}

PgConnection::Rows PgConnection::run(const std::string& sql, const std::vector<std::optional<std::string>>& parameters) {
    if (broken_) fail("the database connection was lost");
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats(parameters.size(), 1);
    for (const auto& parameter : parameters) {
        // A null pointer is SQL NULL; an empty string keeps a real pointer with length 0, so the
        // two stay distinct. The pointers lead into `parameters`, which must live until the send
        // returns.
        values.push_back(parameter ? parameter->data() : nullptr);
        lengths.push_back(parameter ? int(parameter->size()) : 0);
    }
    // Each statement text is parsed and planned once per connection, then only executed.
    auto prepared = prepared_.find(sql);
    // The first 256 texts get the names pupitre_0 to pupitre_255, unique because entries are never
    // removed. Any later text is sent unprepared, with the same results.
    if (prepared == prepared_.end() && prepared_.size() < MaxPrepared) {
        std::string name = "pupitre_" + std::to_string(prepared_.size());
        if (!PQsendPrepare(connection_.get(), name.c_str(), sql.c_str(), int(parameters.size()), nullptr))
            fail(PQerrorMessage(connection_.get()));
        // The answer must be read to its end before the statement itself can be sent. If the
        // server refuses the text, this throws before it is remembered, so the next call prepares
        // it again.
        collect();
        prepared = prepared_.emplace(sql, std::move(name)).first;
    }
    // Values go and come in the binary form: for text and bytes, the bytes as they are.
    bool sent = prepared != prepared_.end()
                    ? PQsendQueryPrepared(connection_.get(), prepared->second.c_str(), int(parameters.size()),
                                          values.data(), lengths.data(), formats.data(), 1)
                    : PQsendQueryParams(connection_.get(), sql.c_str(), int(parameters.size()), nullptr, values.data(),
                                        lengths.data(), formats.data(), 1);
    if (!sent) fail(PQerrorMessage(connection_.get()));
    return collect();
}

std::vector<PgConnection::Notice> PgConnection::takeNotices() {
    std::vector<Notice> notices;
    while (PGnotify* notice = PQnotifies(connection_.get())) {
        notices.push_back({notice->relname ? notice->relname : "", notice->extra ? notice->extra : ""});
        PQfreemem(notice);
    }
    return notices;
}

std::vector<PgConnection::Notice> PgConnection::awaitNotices(std::chrono::steady_clock::time_point deadline, int wake) {
    if (broken_) fail("the database connection was lost");
    // Looks before sleeping: a notice already read along with an earlier answer sits in libpq's
    // queue, and poll would not report it.
    if (!PQconsumeInput(connection_.get())) fail(PQerrorMessage(connection_.get()));
    std::vector<Notice> notices = takeNotices();
    if (!notices.empty()) return notices;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return notices;
    pollfd ready[2] = {{PQsocket(connection_.get()), POLLIN, 0}, {wake, POLLIN, 0}};
    int found;
    {
        PeerWait waiting;
        // The extra millisecond makes up for the fraction the cast dropped: with 2.7 ms left, poll
        // gets 3 rather than 2 and does not return before the deadline.
        found = poll(ready, wake >= 0 ? 2 : 1, int(left.count()) + 1);
    }
    // When only `wake` is readable this is skipped and the empty list returns. The descriptor is
    // not read here, so it stays readable for the next wait.
    if (found > 0 && (ready[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        if (!PQconsumeInput(connection_.get())) fail(PQerrorMessage(connection_.get()));
        if (PQstatus(connection_.get()) != CONNECTION_OK) fail("the database connection was lost");
        notices = takeNotices();
    }
    return notices;
}

void PgConnection::rollBack() noexcept {
    if (broken_) return;
    try {
        run("ROLLBACK");
    } catch (const StorageError&) {
        // A refused ROLLBACK throws without marking the connection, so it is marked here;
        // otherwise it could be reused with the transaction still open.
        broken_ = true;
    }
}

void PgConnection::script(const std::string& sql) {
    if (broken_) fail("the database connection was lost");
    // The simple query form accepts several statements in one text; collect then reads a result
    // for each.
    if (!PQsendQuery(connection_.get(), sql.c_str())) fail(PQerrorMessage(connection_.get()));
    collect();
}

PgConnection::Rows PgConnection::collect() {
    // One deadline covers all results of a send. By default it is 5 s plus 3 s, so the server's
    // own timeout comes first and the connection survives a slow statement.
    auto deadline = std::chrono::steady_clock::now() + statementTimeout_ + deadlineMargin_;
    Rows rows;
    std::string error, sqlState;
    // Reads on to the end even after an error, since libpq refuses a new statement while results
    // remain.
    while (PGresult* raw = wait(deadline)) {
        Result result(raw);
        ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_TUPLES_OK) {
            for (int row = 0; row < PQntuples(raw); ++row) {
                std::vector<std::optional<std::string>> values;
                for (int column = 0; column < PQnfields(raw); ++column)
                    values.push_back(PQgetisnull(raw, row, column)
                                         ? std::nullopt
                                         : std::optional<std::string>(std::in_place, PQgetvalue(raw, row, column),
                                                                      std::size_t(PQgetlength(raw, row, column))));
                rows.rows.push_back(std::move(values));
            }
        } else if (status == PGRES_COMMAND_OK) {
            const char* count = PQcmdTuples(raw);
            // The count is an empty string for commands that touch no rows, such as LISTEN. With
            // several commands the last one's count stands.
            rows.affected = count && *count ? std::stoul(count) : 0;
        } else if (error.empty()) {
            error = PQresultErrorMessage(raw);
            const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
            sqlState = state ? state : "";
            // A non-empty text is what marks the failure below, so one is needed even when libpq
            // gives none. Only the first error is kept.
            if (error.empty()) error = "the statement failed";
        }
    }
    // Checked before the SQL state: once the connection is gone it must count as broken, whatever
    // the server said last.
    if (PQstatus(connection_.get()) != CONNECTION_OK) fail(error.empty() ? PQerrorMessage(connection_.get()) : error);
    if (!error.empty()) {
        while (!error.empty() && error.back() == '\n') error.pop_back();
        if (!sqlState.empty()) error += " (SQL state " + sqlState + ")";
        // The connection stays usable after a refused statement: the caller rolls back.
        switch (classify(sqlState)) {
        case Refusal::Unavailable: throw StorageUnavailable(error);
        case Refusal::Value: throw StorageRefused(error);
        case Refusal::Fault: throw StorageFault(error);
        }
    }
    return rows;
}

} // namespace pupitre::service
