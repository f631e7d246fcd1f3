/*
 * Runs the service program as a child process on private data, and lets a test read and rewrite
 * its documents. The constructor fills a temporary folder; start() hands that folder over or first
 * imports it into a new database, and both ways end in launch(), which learns the address from the
 * first output line. database_ decides where document reads and writes go: the folder while it is
 * null, the database once it is set. The process figures and stop() depend on process_, which is
 * null before launch() and after stop().
 */
#include "support/ServiceProcess.h"

#include "support/PostgresCluster.h"

#include "PgStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

namespace pupitre::test {


bool ServiceProcess::copyTree(const QString& from, const QString& to) {
    QDir source(from);
    if (!source.exists()) return false;
    // Hidden files are copied too; a folder appears in the target only through a file below it.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString file = it.next();
        QString target = QDir(to).filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy never overwrites, so a file already present in the target ends the copy with
        // false, and the files copied before it stay.
        if (!QFile::copy(file, target)) return false;
    }
    return true;
}

ServiceProcess::ServiceProcess(Backend backend) : backend_(backend) {
    copyTree(PeerProcess::built("demo"), data_.path());
}

ServiceProcess::~ServiceProcess() { stop(); }

QString ServiceProcess::program() { return PeerProcess::built("tools/service/pupitre-service"); }

QString ServiceProcess::dataFile(const QString& relative) const { return QDir(data_.path()).filePath(relative); }

QByteArray ServiceProcess::readDataFile(const QString& relative) const {
    // Until the import the folder is the store even for Backend::Postgres, so what a test writes
    // before start() is carried into the database.
    if (database_) {
        try {
            std::optional<std::string> bytes = database_->read(relative.toStdString());
            // A missing document and an unavailable database both come back as an empty array,
            // just like an empty document.
            return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
        } catch (const service::StorageUnavailable&) {
            return {};
        }
    }
    QFile file(dataFile(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ServiceProcess::writeDataFile(const QString& relative, const QByteArray& bytes) const {
    if (database_) {
        std::string error;
        try {
            return database_->write(relative.toStdString(), bytes.toStdString(), error);
        } catch (const service::StorageUnavailable&) {
            return false;
        }
    }
    QFile file(dataFile(relative));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool ServiceProcess::writePorts(const QJsonObject& devices) const {
    QJsonObject ports{{"devices", devices}};
    return writeDataFile("homesim-ports.json", QJsonDocument(ports).toJson());
}

// database_ is set last: after a failed import, documents still go to the folder and the next
// start() prepares another database.
bool ServiceProcess::prepareDatabase() {
    PostgresCluster* cluster = cluster_ ? cluster_ : PostgresCluster::shared(&failure_);
    if (!cluster) return false;
    databaseUrl_ = cluster->createDatabase(failure_);
    if (databaseUrl_.isEmpty()) return false;
    PeerProcess import(program(), {"--import", data_.path(), "--db", databaseUrl_});
    if (import.run() != 0) {
        failure_ = "import failed: " + QString::fromLocal8Bit(import.standardError());
        return false;
    }
    database_ = std::make_unique<service::PgStorage>(service::PgStorage::Options{databaseUrl_.toStdString(), 1});
    return true;
}

bool ServiceProcess::start(const QStringList& options) {
    if (backend_ == Backend::Folder) return launch({"--data", data_.path()}, options);
    // After stop(), a new start() finds database_ set and keeps the documents as they are instead
    // of importing the folder again.
    if (!database_ && !prepareDatabase()) return false;
    return launch({"--db", databaseUrl_}, options);
}

bool ServiceProcess::startBeside(const ServiceProcess& first, const QStringList& options) {
    if (first.databaseUrl_.isEmpty()) {
        failure_ = "the first instance has no database";
        return false;
    }
    // Switching the backend makes a later start() of this instance reuse the shared database,
    // whatever the constructor was given.
    backend_ = Backend::Postgres;
    databaseUrl_ = first.databaseUrl_;
    database_ = std::make_unique<service::PgStorage>(service::PgStorage::Options{databaseUrl_.toStdString(), 1});
    return launch({"--db", databaseUrl_}, options);
}

bool ServiceProcess::launch(const QStringList& storeOptions, const QStringList& options) {
    // Port 0 lets the system pick a free port, so instances can run side by side; the real port is
    // known only from the line matched below.
    process_ = std::make_unique<PeerProcess>(
        program(), storeOptions + QStringList{"--host", "127.0.0.1", "--port", "0", "--log",
                                              QDir(scratch_.path()).filePath("service.log")} +
                       options);
    if (!process_->start()) {
        failure_ = "pupitre-service did not start: " + QString::fromLocal8Bit(process_->standardError());
        return false;
    }
    QRegularExpression line("^listening on (http://127\\.0\\.0\\.1:[0-9]+/app/)$");
    QRegularExpressionMatch match = line.match(process_->firstLine());
    if (!match.hasMatch()) return false;
    baseUrl_ = match.captured(1);
    return true;
}

int ServiceProcess::stop() {
    if (!process_) return -1;
    int code = process_->stop();
    process_.reset();
    return code;
}

bool ServiceProcess::running() { return process_ && process_->process().state() == QProcess::Running; }

qint64 ServiceProcess::memoryKiB(const char* field) const {
    if (!process_) return -1;
    QFile status(QString("/proc/%1/status").arg(process_->process().processId()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // The colon stops a field from matching a longer name that begins with it. "VmRSS:   5120 kB"
    // loses its prefix, is trimmed to "5120 kB", and its first word gives 5120.
    QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void ServiceProcess::resetPeakMemory() const {
    if (!process_) return;
    QFile clear(QString("/proc/%1/clear_refs").arg(process_->process().processId()));
    // On Linux, writing 5 to clear_refs resets the peak resident size to the current one.
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

int ServiceProcess::openDescriptors() const {
    if (!process_) return -1;
    QDir fds(QString("/proc/%1/fd").arg(process_->process().processId()));
    // Sockets and pipes show up here as links to no existing file, which QDir lists only with the
    // System flag.
    return fds.exists() ? int(fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size()) : -1;
}

QString ServiceProcess::logText() const {
    QFile file(QDir(scratch_.path()).filePath("service.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int ServiceProcess::setPassword(const QString& member, const QByteArray& password) const {
    QProcess setter;
    setter.start(program(), {"--set-password", database_ ? databaseUrl_ : data_.path(), member});
    if (!setter.waitForStarted(10000)) return -1;
    setter.write(password + "\n");
    // Closing the channel gives the program an end of input after the password's line.
    setter.closeWriteChannel();
    if (!setter.waitForFinished(30000)) return -1;
    return setter.exitStatus() == QProcess::NormalExit ? setter.exitCode() : -1;
}

} // namespace pupitre::test
