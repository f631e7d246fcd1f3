#pragma once

#include "DownloadSessions.h"
#include "Storage.h"

#include <QString>

#include <mutex>

namespace pupitre::service {

// The store of a data folder on this machine: one file per document ("<root>/1001/salles.xml"),
// replaced by temp file and rename. The downloads live in this process. Meant for one service
// process per folder: the default for a member who serves themself (the demo, a home server).
class DataFolder : public Storage {
public:
    explicit DataFolder(QString root);

    std::optional<std::string> read(const std::string& path) override;
    bool exists(const std::string& path) override;
    bool write(const std::string& path, const std::string& bytes, std::string& error) override;
    std::vector<std::string> list(const std::string& folder, const std::string& suffix) override;
    Downloads& downloads() override { return downloads_; }
    std::string describe() const override { return "data " + root_.toStdString(); }
    std::string nameOf(const std::string& path) const override { return absolute(path).toStdString(); }

    QString absolute(const std::string& path) const;
    const QString& root() const { return root_; }

protected:
    void runChange(const std::string& member, const std::function<void()>& edit) override;

private:
    QString root_;
    DownloadSessions downloads_;
    // Changes of one process to one folder follow each other.
    std::mutex changes_;
};

} // namespace pupitre::service
