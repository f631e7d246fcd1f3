#include "DataFolder.h"

#include "FileListRule.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace pupitre::service {

DataFolder::DataFolder(QString root) : root_(QDir(root).absolutePath()) {}

QString DataFolder::absolute(const std::string& path) const {
    return QDir(root_).filePath(QString::fromStdString(path));
}

bool DataFolder::exists(const std::string& path) {
    if (!FileListRule::isSafeRelativePath(path)) return false;
    QFileInfo info(absolute(path));
    return info.isFile() && !info.isSymLink();
}

std::optional<std::string> DataFolder::read(const std::string& path) {
    if (!exists(path)) return std::nullopt;
    QFile file(absolute(path));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

bool DataFolder::write(const std::string& path, const std::string& bytes, std::string& error) {
    if (!FileListRule::isSafeRelativePath(path)) {
        error = "unsafe path";
        return false;
    }
    QString target = absolute(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    file.write(bytes.data(), qint64(bytes.size()));
    if (!file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

std::vector<std::string> DataFolder::list(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> files;
    QDir base(absolute(folder));
    if (!base.exists()) return files;
    QDirIterator it(base.path(), {"*" + QString::fromStdString(suffix)}, QDir::Files | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files.push_back(base.relativeFilePath(it.next()).toStdString());
    std::sort(files.begin(), files.end());
    return files;
}

void DataFolder::runChange(const std::string&, const std::function<void()>& edit) {
    std::lock_guard<std::mutex> lock(changes_);
    edit();
}

} // namespace pupitre::service
