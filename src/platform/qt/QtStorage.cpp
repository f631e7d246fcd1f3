/*
 * Reads and changes files below one root folder, addressed by relative paths. Every operation that
 * takes a path passes it through resolve first, and a refusal there becomes the operation's own
 * false or empty result. write replaces a whole file in one step, whereas append extends it in
 * place. Nothing is cached, so each call sees the disk as it is.
 */
#include "platform/qt/QtStorage.h"

#include "platform/StoragePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace pupitre {

namespace {

// Backup tools that follow the XDG convention skip files carrying this attribute. A file
// system without user attributes simply keeps the file in backups.
void markExcludedFromBackup(const QString& file) {
#ifdef __linux__
    // Written without its terminating zero, hence the size minus one: 5 bytes.
    static constexpr char no[] = "false";
    ::setxattr(QFile::encodeName(file).constData(), "user.xdg.robots.backup", no, sizeof no - 1, 0);
#else
    (void)file;
#endif
}

// Also true when the folders already exist.
bool makeParentFolders(const QString& file) { return QDir().mkpath(QFileInfo(file).absolutePath()); }

// A rename is durable once the folder that holds the new name is on the disk.
bool syncFolder(const QString& folder) {
    // The folder is opened only to have a descriptor for fsync.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

QtStorage::QtStorage(const QString& directory) : root_(QDir::cleanPath(QDir(directory).absolutePath())) {
    // An existing root keeps its permissions; only a newly created one is restricted to its owner.
    // While the root is missing, isInside finds no canonical root and resolve refuses every path.
    if (QFileInfo::exists(root_)) return;
    if (QDir().mkpath(root_)) QFile::setPermissions(root_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool QtStorage::isInside(const QString& canonicalPath) const {
    const QString canonicalRoot = QFileInfo(root_).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonicalPath.isEmpty()) return false;
    if (canonicalRoot == "/") return true;
    // The added slash keeps a sibling out: with the root /data/app, /data/app2/x must not match. A
    // root of "/" is handled above, since it would become "//" here.
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + '/');
}

std::optional<QString> QtStorage::resolve(const std::string& path) const {
    const auto relative = StoragePath::normalise(path);
    if (!relative) return std::nullopt;
    const QString file = root_ + '/' + QString::fromStdString(*relative);
    // Whatever does not exist yet will be created under the deepest existing part, so that part
    // decides. A dangling link counts as existing and is refused: its target is unknown.
    for (QString probe = file;; probe = QFileInfo(probe).path()) {
        // For a/b/c.txt where only a exists, the probes are c.txt, b and then a, whose canonical
        // path is the one checked. The caller gets the uncanonical path back.
        const QFileInfo info(probe);
        if (info.exists() || info.isSymLink()) {
            if (!isInside(info.canonicalFilePath())) return std::nullopt;
            return file;
        }
        // A path that is its own parent is the top, so the walk ends here.
        if (probe == QFileInfo(probe).path()) return std::nullopt;
    }
}

bool QtStorage::exists(const std::string& path) const {
    const auto file = resolve(path);
    return file && QFileInfo::exists(*file);
}

std::optional<std::string> QtStorage::read(const std::string& path) const {
    const auto file = resolve(path);
    if (!file || !QFileInfo(*file).isFile()) return std::nullopt;
    QFile in(*file);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = in.readAll();
    // readAll returns what it got before an error, so without this check a partial read would pass
    // for the whole file.
    if (in.error() != QFileDevice::NoError) return std::nullopt;
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

bool QtStorage::write(const std::string& path, const std::string& bytes) {
    const auto file = resolve(path);
    if (!file || !makeParentFolders(*file)) return false;
    // The bytes go to a temporary file that replaces the target at commit, so a failure before
    // that leaves the old content in place.
    QSaveFile out(*file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) return false;
    // Must follow the commit, which puts a new file under this name without the old one's
    // attribute.
    markExcludedFromBackup(*file);
    return true;
}

bool QtStorage::append(const std::string& path, const std::string& bytes) {
    const auto file = resolve(path);
    if (!file || !makeParentFolders(*file)) return false;
    // Asked before opening, because opening creates the file.
    const bool isNew = !QFileInfo::exists(*file);
    QFile out(*file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    // The flush hands the bytes to the system but does not force them to disk. On false, part of
    // them may already have been appended.
    const bool written = out.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && out.flush();
    if (isNew) markExcludedFromBackup(*file);
    return written;
}

bool QtStorage::remove(const std::string& path) {
    const auto file = resolve(path);
    if (!file) return false;
    // A file that is already gone counts as removed.
    return !QFileInfo::exists(*file) || QFile::remove(*file);
}

bool QtStorage::rename(const std::string& from, const std::string& to) {
    const auto source = resolve(from);
    const auto target = resolve(to);
    if (!source || !target || !QFileInfo(*source).isFile() || !makeParentFolders(*target)) return false;
    // rename(2) replaces the target in one step, where QFile::rename would remove it first.
    if (std::rename(QFile::encodeName(*source).constData(), QFile::encodeName(*target).constData()) != 0) return false;
    // False here means the rename has happened but may not survive a power loss, so the caller
    // cannot take it to mean that nothing changed.
    return syncFolder(QFileInfo(*target).absolutePath());
}

bool QtStorage::removeFolder(const std::string& folder) {
    const auto dir = resolve(folder);
    if (!dir) return false;
    const QFileInfo info(*dir);
    if (!info.exists()) return true;
    // A link to a folder is refused, so this call never empties the folder it points to.
    if (!info.isDir() || info.isSymLink()) return false;
    return QDir(*dir).removeRecursively();
}

std::string QtStorage::location() const { return root_.toStdString() + "/"; }

} // namespace pupitre
