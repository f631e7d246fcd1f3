#include "PgSchema.h"

#include "Storage.h"

#include <string>
#include <vector>

namespace pupitre::service {

namespace {

// Step i brings version i to version i + 1.
const std::vector<std::string>& migrations() {
    static const std::vector<std::string> steps = {
        R"sql(
CREATE TABLE service_files (
    path text PRIMARY KEY,
    content bytea NOT NULL,
    revision bigint NOT NULL DEFAULT 1,
    changed_at timestamptz NOT NULL DEFAULT now()
);
-- The identity record holds the pseudo and the Argon2id hash of the password, never the password.
CREATE TABLE members (
    member_key text PRIMARY KEY,
    identity bytea,
    changed_at timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE member_documents (
    member_key text NOT NULL REFERENCES members ON DELETE CASCADE,
    path text NOT NULL,
    content bytea NOT NULL,
    revision bigint NOT NULL DEFAULT 1,
    changed_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (member_key, path)
);
CREATE TABLE download_sessions (
    token text PRIMARY KEY,
    member_key text NOT NULL REFERENCES members ON DELETE CASCADE,
    terminal text NOT NULL,
    used_at timestamptz NOT NULL
);
CREATE INDEX download_sessions_of_member ON download_sessions (member_key, terminal);
CREATE INDEX download_sessions_by_use ON download_sessions (used_at);
CREATE TABLE download_files (
    token text NOT NULL REFERENCES download_sessions ON DELETE CASCADE,
    path text NOT NULL,
    content_type text NOT NULL,
    content bytea,
    source_path text,
    PRIMARY KEY (token, path)
);
)sql",
        // The web configurator's sessions, by the digest of their id; times in the service's
        // milliseconds, so that every instance judges expiry alike.
        R"sql(
CREATE TABLE api_sessions (
    digest text PRIMARY KEY,
    member_key text NOT NULL REFERENCES members ON DELETE CASCADE,
    user_name text NOT NULL,
    created_ms bigint NOT NULL,
    used_ms bigint NOT NULL
);
CREATE INDEX api_sessions_of_member ON api_sessions (member_key);
)sql",
    };
    return steps;
}

} // namespace

void PgSchema::migrate(PgConnection& connection) {
    connection.run("BEGIN");
    try {
        connection.run("SELECT pg_advisory_xact_lock(7162534)");
        connection.run("CREATE TABLE IF NOT EXISTS pupitre_schema (version integer NOT NULL)");
        PgConnection::Rows found = connection.run("SELECT version::text FROM pupitre_schema");
        int version = 0;
        if (found.empty()) connection.run("INSERT INTO pupitre_schema VALUES (0)");
        else version = std::stoi(*found.at(0, 0));
        if (version > Version)
            throw StorageUnavailable("the database holds schema version " + std::to_string(version) +
                                     ", newer than this service's " + std::to_string(Version));
        for (; version < Version; ++version) {
            connection.script(migrations()[std::size_t(version)]);
            connection.run("UPDATE pupitre_schema SET version = $1::text::integer", {std::to_string(version + 1)});
        }
        connection.run("COMMIT");
    } catch (...) {
        connection.rollBack();
        throw;
    }
}

} // namespace pupitre::service
