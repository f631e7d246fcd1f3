/*
 * Copies a store's files between a data folder and a database, in either direction. The import
 * first lists and sorts the paths it can take, then reads and writes them inside one transaction.
 * The export goes straight from the database's file walk to the folder. In both, a failure travels
 * as a StorageError and comes back as text in the outcome, with `ok` left false.
 */
#include "StoreTransfer.h"

#include "DataFolder.h"
#include "FileListRule.h"
#include "PgStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace pupitre::service {

StoreTransfer::Outcome StoreTransfer::importFolder(const QString& folder, PgStorage& database) {
    Outcome outcome;
    QDir root(folder);
    if (!root.exists()) {
        outcome.error = "no data folder " + folder.toStdString();
        return outcome;
    }
    DataFolder source(folder);
    std::vector<std::string> paths;
    // Hidden files are listed too, so each is either imported or named in the notes; symbolic
    // links are passed over without a note.
    QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFileInfo file(it.next());
        std::string path = root.relativeFilePath(file.filePath()).toStdString();
        if (DataFolder::isLeftover(file.fileName(), file.dir())) outcome.notes += "left out (an unfinished save): " + path + "\n";
        else if (FileListRule::isSafeRelativePath(path)) paths.push_back(path);
        else outcome.notes += "left out (not a safe name): " + path + "\n";
    }
    std::sort(paths.begin(), paths.end());
    try {
        database.transaction([&] {
            for (const std::string& path : paths) {
                std::optional<std::string> bytes = source.read(path);
                std::string error;
                // Throwing is what ends the transaction early: a plain return would leave the
                // lambda as if all had gone well.
                if (!bytes) throw StorageUnavailable("cannot read " + source.nameOf(path));
                if (!database.write(path, *bytes, error)) throw StorageUnavailable(path + ": " + error);
            }
        });
    } catch (const StorageError& failure) {
        outcome.error = failure.what();
        return outcome;
    }
    outcome.ok = true;
    outcome.files = paths.size();
    return outcome;
}

StoreTransfer::Outcome StoreTransfer::exportFolder(PgStorage& database, const QString& folder) {
    Outcome outcome;
    QDir root(folder);
    // A folder that does not exist yet passes; one holding just a hidden file counts as not empty.
    if (root.exists() && !root.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        outcome.error = "the folder " + folder.toStdString() + " is not empty";
        return outcome;
    }
    DataFolder target(folder);
    try {
        database.forEachFile([&](const std::string& path, const std::string& bytes) {
            std::string error;
            if (!target.write(path, bytes, error)) throw StorageUnavailable(target.nameOf(path) + ": " + error);
            // Counted file by file, so after a failure it tells how many were written before it,
            // where a failed import reports 0.
            ++outcome.files;
        });
    } catch (const StorageError& failure) {
        outcome.error = failure.what();
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace pupitre::service
