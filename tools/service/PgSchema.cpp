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
        // Counters that every change of a member's records or a service file raises in the
        // change's own transaction, so that a reader holding what it read at one count knows,
        // from the counts alone, that it is still what is stored. Members and files are spread
        // over 64 counters: changes of different members seldom wait for one another's, and a
        // change leaves what other members read current. Triggers raise them, so a change
        // made outside the service (psql, another version of it) counts too.
        R"sql(
CREATE TABLE store_revisions (
    slot integer PRIMARY KEY,
    revision bigint NOT NULL
);
INSERT INTO store_revisions SELECT slot, 0 FROM generate_series(0, 63) AS slot;
CREATE FUNCTION pupitre_slot(key text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
    AS $$ SELECT get_byte(decode(md5(key), 'hex'), 0) & 63 $$;
CREATE FUNCTION pupitre_count_member_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        UPDATE store_revisions SET revision = revision + 1 WHERE slot = pupitre_slot(OLD.member_key);
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.member_key IS DISTINCT FROM OLD.member_key) THEN
        UPDATE store_revisions SET revision = revision + 1 WHERE slot = pupitre_slot(NEW.member_key);
    END IF;
    RETURN NULL;
END $$;
CREATE FUNCTION pupitre_count_file_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        UPDATE store_revisions SET revision = revision + 1 WHERE slot = pupitre_slot(OLD.path);
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.path IS DISTINCT FROM OLD.path) THEN
        UPDATE store_revisions SET revision = revision + 1 WHERE slot = pupitre_slot(NEW.path);
    END IF;
    RETURN NULL;
END $$;
CREATE FUNCTION pupitre_count_every_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE store_revisions SET revision = revision + 1;
    RETURN NULL;
END $$;
-- A document's tag is its revision with its time of change: bytes changed without them (by
-- hand) still make a new tag.
CREATE FUNCTION pupitre_mark_revision() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.revision := OLD.revision + 1;
    NEW.changed_at := now();
    RETURN NEW;
END $$;
CREATE TRIGGER member_documents_marked BEFORE UPDATE ON member_documents
    FOR EACH ROW WHEN (OLD.content IS DISTINCT FROM NEW.content) EXECUTE FUNCTION pupitre_mark_revision();
CREATE TRIGGER service_files_marked BEFORE UPDATE ON service_files
    FOR EACH ROW WHEN (OLD.content IS DISTINCT FROM NEW.content) EXECUTE FUNCTION pupitre_mark_revision();
CREATE TRIGGER members_counted AFTER INSERT OR UPDATE OR DELETE ON members
    FOR EACH ROW EXECUTE FUNCTION pupitre_count_member_change();
CREATE TRIGGER member_documents_counted AFTER INSERT OR UPDATE OR DELETE ON member_documents
    FOR EACH ROW EXECUTE FUNCTION pupitre_count_member_change();
CREATE TRIGGER service_files_counted AFTER INSERT OR UPDATE OR DELETE ON service_files
    FOR EACH ROW EXECUTE FUNCTION pupitre_count_file_change();
CREATE TRIGGER members_emptied AFTER TRUNCATE ON members
    FOR EACH STATEMENT EXECUTE FUNCTION pupitre_count_every_change();
CREATE TRIGGER member_documents_emptied AFTER TRUNCATE ON member_documents
    FOR EACH STATEMENT EXECUTE FUNCTION pupitre_count_every_change();
CREATE TRIGGER service_files_emptied AFTER TRUNCATE ON service_files
    FOR EACH STATEMENT EXECUTE FUNCTION pupitre_count_every_change();
)sql",
        // Read leases: an instance holding one serves what it read again without asking the
        // database, and every change waits until each holder heard of it (see ReadLease). The
        // counters now announce each change they count, with the slot's new count.
        R"sql(
CREATE TABLE store_readers (
    reader text PRIMARY KEY,
    lease_until timestamptz NOT NULL,
    heard text NOT NULL
);
CREATE FUNCTION pupitre_count(counted integer) RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    raised bigint;
BEGIN
    UPDATE store_revisions SET revision = revision + 1 WHERE slot = counted RETURNING revision INTO raised;
    PERFORM pg_notify('pupitre_changes', counted || ' ' || raised);
END $$;
CREATE OR REPLACE FUNCTION pupitre_count_member_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM pupitre_count(pupitre_slot(OLD.member_key));
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.member_key IS DISTINCT FROM OLD.member_key) THEN
        PERFORM pupitre_count(pupitre_slot(NEW.member_key));
    END IF;
    RETURN NULL;
END $$;
CREATE OR REPLACE FUNCTION pupitre_count_file_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM pupitre_count(pupitre_slot(OLD.path));
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.path IS DISTINCT FROM OLD.path) THEN
        PERFORM pupitre_count(pupitre_slot(NEW.path));
    END IF;
    RETURN NULL;
END $$;
CREATE OR REPLACE FUNCTION pupitre_count_every_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pupitre_count(slot) FROM generate_series(0, 63) AS slot;
    RETURN NULL;
END $$;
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
