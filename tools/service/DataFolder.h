#pragma once

#include "DownloadSessions.h"
#include "Storage.h"

#include <QString>

#include <cstddef>
#include <mutex>

class QDir;

namespace pupitre::service {

// The store of a data folder on this machine: one file per document ("<root>/1001/salles.xml").
// A file is replaced through a temporary file beside it, every write checked, synced before and
// after the rename: a full disk or a failing write leaves the previous file as it was. The
// downloads live in this process. Meant for one service process per folder: the default for a
// member who serves themself (the demo, a home server).
class DataFolder : public Storage {
public:
    explicit DataFolder(QString root);

    std::optional<std::string> read(const std::string& path) override;
    bool exists(const std::string& path) override;
    std::optional<Version> readVersion(const std::string& path, const std::string& known) override;
    bool write(const std::string& path, const std::string& bytes, std::string& error) override;
    bool remove(const std::string& path, std::string& error) override;
    std::vector<std::string> list(const std::string& folder, const std::string& suffix) override;
    Downloads& downloads() override { return downloads_; }
    std::string describe() const override { return "data " + root_.toStdString(); }
    std::string nameOf(const std::string& path) const override { return absolute(path).toStdString(); }

    QString absolute(const std::string& path) const;
    const QString& root() const { return root_; }

    // Removes the temporary files of saves that never ended (the process was killed); gives
    // how many went.
    std::size_t removeLeftovers();
    // True for the temporary file of an unfinished save in `folder`: ours ("salles.xml~save-…"),
    // or an older one beside the file it was to replace ("salles.xml.AbC123").
    static bool isLeftover(const QString& fileName, const QDir& folder);

protected:
    void runChange(const std::string& member, const std::function<void()>& edit) override;
    // The system calls a save goes through, apart for tests that make them fail. Each returns
    // what its POSIX call does, with errno set on failure.
    virtual long writeSome(int descriptor, const char* bytes, std::size_t size);
    virtual int syncFile(int descriptor);

private:
    bool replace(const std::string& target, const std::string& bytes, std::string& error);

    QString root_;
    // The root as the system names it, for the paths read at every request.
    std::string systemRoot_;
    DownloadSessions downloads_;
    // Changes of one process to one folder follow each other.
    std::mutex changes_;
};

} // namespace pupitre::service
