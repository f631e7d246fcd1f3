#pragma once

#include "PgConnection.h"

namespace pupitre::service {

// The service's tables in its PostgreSQL database, versioned: each step of `migrations()`
// brings the schema from one version to the next, and the version reached is kept in
// "pupitre_schema". Instances starting together take turns (an advisory lock), so each step
// runs once.
class PgSchema {
public:
    static constexpr int Version = 4;
    // Brings the schema to `Version` in one transaction; throws StorageUnavailable on failure,
    // also when the database holds a newer schema than this service knows.
    static void migrate(PgConnection& connection);
};

} // namespace pupitre::service
