#pragma once

#include <QString>

#include <string>

namespace pupitre::service {

class PgStorage;

// Moves a whole store between a data folder and a database: the import loads every file of
// the folder in one transaction (all or nothing), the export writes every file of the
// database into a new folder that the folder store serves the same way, byte for byte.
class StoreTransfer {
public:
    struct Outcome {
        bool ok = false;
        std::size_t files = 0;
        std::string error;
        std::string notes; // files left out, one a line
    };
    static Outcome importFolder(const QString& folder, PgStorage& database);
    static Outcome exportFolder(PgStorage& database, const QString& folder);
};

} // namespace pupitre::service
