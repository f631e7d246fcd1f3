/*
 * Maps each session operation to one SQL statement on api_sessions, with the values passed as
 * parameters. No session is held here, so what one instance writes is what the others read.
 */
#include "PgSessionStore.h"

#include "PgStorage.h"

namespace pupitre::service {

void PgSessionStore::create(const std::string& digest, const Record& record) {
    database_.run("INSERT INTO api_sessions (digest, member_key, user_name, created_ms, used_ms) "
                  "VALUES ($1, $2, $3, $4::text::bigint, $5::text::bigint)",
                  {digest, record.member, record.user, std::to_string(record.createdMs), std::to_string(record.usedMs)});
}

std::optional<SessionStore::Record> PgSessionStore::find(const std::string& digest) {
    PgConnection::Rows rows = database_.run(
        "SELECT member_key, user_name, created_ms::text, used_ms::text FROM api_sessions WHERE digest = $1", {digest});
    // No row means no such session. The value_or calls below deal with NULL columns, which give
    // empty text or time 0.
    if (rows.empty()) return std::nullopt;
    Record record;
    record.member = rows.at(0, 0).value_or("");
    record.user = rows.at(0, 1).value_or("");
    record.createdMs = std::stoll(rows.at(0, 2).value_or("0"));
    record.usedMs = std::stoll(rows.at(0, 3).value_or("0"));
    return record;
}

void PgSessionStore::touch(const std::string& digest, std::int64_t usedMs) {
    // GREATEST keeps the time from going backwards when updates arrive out of order: 500 after 800
    // leaves 800. An unknown digest updates no row.
    database_.run("UPDATE api_sessions SET used_ms = GREATEST(used_ms, $2::text::bigint) WHERE digest = $1",
                  {digest, std::to_string(usedMs)});
}

void PgSessionStore::remove(const std::string& digest) {
    database_.run("DELETE FROM api_sessions WHERE digest = $1", {digest});
}

void PgSessionStore::removeOthers(const std::string& member, const std::string& keptDigest) {
    database_.run("DELETE FROM api_sessions WHERE member_key = $1 AND digest <> $2", {member, keptDigest});
}

void PgSessionStore::removeExpired(std::int64_t usedBeforeMs, std::int64_t createdBeforeMs) {
    // Strict comparisons, so a session exactly at a limit stays.
    database_.run("DELETE FROM api_sessions WHERE used_ms < $1::text::bigint OR created_ms < $2::text::bigint",
                  {std::to_string(usedBeforeMs), std::to_string(createdBeforeMs)});
}

} // namespace pupitre::service
