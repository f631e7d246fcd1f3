#include "DataFolder.h"

#include "FileListRule.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace pupitre::service {

namespace {

// What marks the temporary file of a save: "<name>~save-XXXXXX". The "~" is outside the
// file-list rule, so such a name is never served nor listed.
constexpr const char* SaveMark = "~save-";

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Makes a rename or a new entry in `folder` last across a power cut.
bool syncFolder(const std::string& folder, std::string& error) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        error = failure("cannot open the folder to sync it");
        return false;
    }
    bool synced = ::fsync(descriptor) == 0;
    if (!synced) error = failure("cannot sync the folder");
    ::close(descriptor);
    return synced;
}

} // namespace

DataFolder::DataFolder(QString root) : root_(QDir(root).absolutePath()), systemRoot_(QFile::encodeName(root_).toStdString()) {}

QString DataFolder::absolute(const std::string& path) const {
    return QDir(root_).filePath(QString::fromStdString(path));
}

bool DataFolder::isLeftover(const QString& fileName, const QDir& folder) {
    if (fileName.contains(QLatin1String(SaveMark))) return true;
    // The older saves' temporary name: the final name (which has a suffix of its own), a dot
    // and six random letters or digits, not all small letters as a word would be.
    static const QRegularExpression older("^(.+\\..+)\\.([A-Za-z0-9]{6})$");
    QRegularExpressionMatch match = older.match(fileName);
    if (!match.hasMatch() || !match.captured(2).contains(QRegularExpression("[A-Z0-9]"))) return false;
    return QFileInfo(folder.filePath(match.captured(1))).isFile();
}

bool DataFolder::exists(const std::string& path) {
    if (!FileListRule::isSafeRelativePath(path)) return false;
    QFileInfo info(absolute(path));
    return info.isFile() && !info.isSymLink() && !isLeftover(info.fileName(), info.dir());
}

namespace {

// A file changed this recently may change again within the same tick of its clock, with the
// same size: its tag is not trusted until it has aged.
constexpr std::int64_t SettleNanoseconds = 2'000'000'000;

std::int64_t nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// Size, modification and change times, and the file's identity (a rename over it gives a new one).
std::string tagOf(const struct stat& info) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t latest = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    if (nanoseconds(now) - latest < SettleNanoseconds) return {};
    return std::to_string(info.st_size) + ':' + std::to_string(nanoseconds(info.st_mtim)) + ':' +
           std::to_string(nanoseconds(info.st_ctim)) + ':' + std::to_string(info.st_ino) + ':' +
           std::to_string(info.st_dev);
}

// The bytes of a plain file (never through a symbolic link), read from its open descriptor.
std::optional<std::string> readOpen(int descriptor, std::size_t size) {
    std::string bytes;
    bytes.resize(size);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) bytes.resize(bytes.size() + 4096); // it grew since
        ssize_t n = ::read(descriptor, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += std::size_t(n);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

std::optional<Storage::Version> DataFolder::readVersion(const std::string& path, const std::string& known) {
    if (!FileListRule::isSafeRelativePath(path)) return std::nullopt;
    // Only a name ending in six letters after a dot may be an older save's leftover.
    std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.size() - dot == 7 && path.find('/', dot) == std::string::npos) {
        QFileInfo info(absolute(path));
        if (isLeftover(info.fileName(), info.dir())) return std::nullopt;
    }
    std::string name = systemRoot_ + '/' + path;
    // A file whose tag is still the one known is not opened at all.
    struct stat seen {};
    if (!known.empty() && ::lstat(name.c_str(), &seen) == 0 && S_ISREG(seen.st_mode))
        if (std::string tag = tagOf(seen); tag == known) return Version{std::move(tag), std::nullopt};
    int descriptor = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    struct stat info {};
    std::optional<Version> version;
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        version.emplace();
        version->tag = tagOf(info);
        if (version->tag.empty() || version->tag != known) {
            version->bytes = readOpen(descriptor, std::size_t(info.st_size));
            if (!version->bytes) version.reset();
        }
    }
    ::close(descriptor);
    return version;
}

std::optional<std::string> DataFolder::read(const std::string& path) {
    std::optional<Version> version = readVersion(path, {});
    if (!version) return std::nullopt;
    return std::move(version->bytes);
}

bool DataFolder::write(const std::string& path, const std::string& bytes, std::string& error) {
    if (!FileListRule::isSafeRelativePath(path)) {
        error = "unsafe path";
        return false;
    }
    QString target = absolute(path);
    QFileInfo info(target);
    QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder)) {
            error = "cannot create the folder " + folder.toStdString();
            return false;
        }
        if (!syncFolder(QFileInfo(folder).absolutePath().toStdString(), error)) return false;
    }
    return replace(target.toStdString(), bytes, error);
}

long DataFolder::writeSome(int descriptor, const char* bytes, std::size_t size) {
    return long(::write(descriptor, bytes, size));
}

int DataFolder::syncFile(int descriptor) { return ::fsync(descriptor); }

bool DataFolder::replace(const std::string& target, const std::string& bytes, std::string& error) {
    std::string temporary = target + SaveMark + "XXXXXX";
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        error = failure("cannot create a temporary file");
        return false;
    }
    auto fail = [&](std::string why) {
        if (descriptor >= 0) ::close(descriptor);
        ::unlink(temporary.c_str());
        error = std::move(why);
        return false;
    };
    // The file keeps the mode it had; a new one is readable as files written by hand are.
    struct stat previous {};
    mode_t mode = ::stat(target.c_str(), &previous) == 0 ? (previous.st_mode & 07777) : 0644;
    if (::fchmod(descriptor, mode) != 0) return fail(failure("cannot set the mode"));
    std::size_t written = 0;
    while (written < bytes.size()) {
        long done = writeSome(descriptor, bytes.data() + written, bytes.size() - written);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return fail(done < 0 ? failure("cannot write") : std::string("cannot write: nothing written"));
        written += std::size_t(done);
    }
    if (syncFile(descriptor) != 0) return fail(failure("cannot sync"));
    int closing = ::close(descriptor);
    descriptor = -1;
    if (closing != 0) return fail(failure("cannot close"));
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(failure("cannot replace the file"));
    std::string folder = target.substr(0, target.rfind('/'));
    return syncFolder(folder, error);
}

bool DataFolder::remove(const std::string& path, std::string& error) {
    if (!FileListRule::isSafeRelativePath(path)) {
        error = "unsafe path";
        return false;
    }
    QFile file(absolute(path));
    if (!file.exists() || file.remove()) return true;
    error = file.errorString().toStdString();
    return false;
}

std::vector<std::string> DataFolder::list(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> files;
    QDir base(absolute(folder));
    if (!base.exists()) return files;
    QDirIterator it(base.path(), {"*" + QString::fromStdString(suffix)}, QDir::Files | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFileInfo file(it.next());
        if (isLeftover(file.fileName(), file.dir())) continue;
        files.push_back(base.relativeFilePath(file.filePath()).toStdString());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::size_t DataFolder::removeLeftovers() {
    std::size_t removed = 0;
    QDirIterator it(root_, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFileInfo file(it.next());
        if (isLeftover(file.fileName(), file.dir()) && QFile::remove(file.filePath())) ++removed;
    }
    return removed;
}

void DataFolder::runChange(const std::string&, const std::function<void()>& edit) {
    std::lock_guard<std::mutex> lock(changes_);
    edit();
}

} // namespace pupitre::service
