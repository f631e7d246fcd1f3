/*
 * Keeps download sessions and their files in the database through the shared store. A session's
 * token, made by open, is what add, find and close work with; find also renews the session's last
 * use, which decides whether it is live or expired. Expired rows are swept only when some download
 * is opened, so find checks the age itself.
 */
#include "PgDownloads.h"

#include "PgStorage.h"

namespace pupitre::service {

namespace {

// Gives the span as text, for example "120" for two minutes, ready to be a statement parameter.
std::string seconds(std::chrono::minutes span) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(span).count());
}

} // namespace

std::optional<std::string> PgDownloads::open(const std::string& member, const std::string& terminal) {
    std::optional<std::string> opened;
    store_.change(member, [&] {
        const std::string idle = seconds(IdleLifetime);
        const std::string live = seconds(LiveWindow);
        // Parameters travel as raw bytes in binary form, so the number is declared as text and
        // then converted; a bare integer parameter would expect the binary integer.
        store_.run("DELETE FROM download_sessions WHERE used_at < clock_timestamp() - make_interval(secs => $1::text::integer)",
                   {idle});
        // Only this terminal's downloads that are no longer live go; a live one stays and counts
        // towards the limit.
        store_.run("DELETE FROM download_sessions WHERE member_key = $1 AND terminal = $2 "
                   "AND used_at < clock_timestamp() - make_interval(secs => $3::text::integer)",
                   {member, terminal, live});
        PgConnection::Rows held = store_.run("SELECT count(*)::text FROM download_sessions WHERE member_key = $1", {member});
        // A count always yields one row, and its cast to text lets stoul read digits.
        if (std::stoul(*held.at(0, 0)) >= MaxPerMember) {
            // Room is made only from the member's least recently used download that is not live.
            PgConnection::Rows freed = store_.run(
                "DELETE FROM download_sessions WHERE token = (SELECT token FROM download_sessions "
                "WHERE member_key = $1 AND used_at < clock_timestamp() - make_interval(secs => $2::text::integer) "
                "ORDER BY used_at LIMIT 1) RETURNING token",
                {member, live});
            // Every download held is live: `opened` stays empty and the caller gets no token.
            if (freed.empty()) return 0;
        }
        std::string token = newToken();
        store_.run("INSERT INTO download_sessions (token, member_key, terminal, used_at) "
                   "VALUES ($1, $2, $3, clock_timestamp())",
                   {token, member, terminal});
        opened = token;
        return 0;
    });
    return opened;
}

void PgDownloads::add(const std::string& token, const std::string& path, File file) {
    std::optional<std::string> bytes, source;
    // Exactly one of content and source is set, the other is stored as NULL, which find gives back
    // as an empty string.
    if (file.sourcePath.empty()) bytes = std::move(file.bytes);
    else source = file.sourcePath;
    // With the session gone this inserts nothing and reports nothing. The same path added twice
    // keeps the later file.
    store_.run("INSERT INTO download_files (token, path, content_type, content, source_path) "
               "SELECT $1, $2, $3, $4, $5 WHERE EXISTS (SELECT 1 FROM download_sessions WHERE token = $1) "
               "ON CONFLICT (token, path) DO UPDATE SET content_type = excluded.content_type, "
               "content = excluded.content, source_path = excluded.source_path",
               {token, path, file.contentType, bytes, source});
}

std::optional<Downloads::File> PgDownloads::find(const std::string& token, const std::string& path) {
    // One statement checks and renews: the session is touched only if it has not expired and holds
    // this path, and the join gives no row unless it was touched.
    PgConnection::Rows rows = store_.run(
        "WITH fetched AS (UPDATE download_sessions SET used_at = clock_timestamp() WHERE token = $1 "
        "AND used_at >= clock_timestamp() - make_interval(secs => $3::text::integer) "
        "AND EXISTS (SELECT 1 FROM download_files WHERE token = $1 AND path = $2) RETURNING token) "
        "SELECT f.content_type, f.content, f.source_path FROM download_files f JOIN fetched USING (token) "
        "WHERE f.path = $2",
        {token, path, seconds(IdleLifetime)});
    if (rows.empty()) return std::nullopt;
    File file;
    file.contentType = rows.at(0, 0).value_or("");
    file.bytes = rows.at(0, 1).value_or("");
    file.sourcePath = rows.at(0, 2).value_or("");
    return file;
}

void PgDownloads::close(const std::string& token) {
    store_.run("DELETE FROM download_sessions WHERE token = $1", {token});
}

// Removes live downloads as well, unlike the cleaning in open.
void PgDownloads::closeTerminal(const std::string& member, const std::string& terminal) {
    store_.run("DELETE FROM download_sessions WHERE member_key = $1 AND terminal = $2", {member, terminal});
}

} // namespace pupitre::service
