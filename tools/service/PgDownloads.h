#pragma once

#include "Downloads.h"

namespace pupitre::service {

class PgStorage;

// The downloads in the database, under the same rules as those of one process, on the
// database's clock so that every instance agrees on what is live and what expired. Opening a
// download locks the member's row: two instances opening downloads of one member at once
// count each other's.
class PgDownloads : public Downloads {
public:
    explicit PgDownloads(PgStorage& store) : store_(store) {}

    std::optional<std::string> open(const std::string& member, const std::string& terminal) override;
    void add(const std::string& token, const std::string& path, File file) override;
    std::optional<File> find(const std::string& token, const std::string& path) override;
    void close(const std::string& token) override;
    void closeTerminal(const std::string& member, const std::string& terminal) override;

private:
    PgStorage& store_;
};

} // namespace pupitre::service
