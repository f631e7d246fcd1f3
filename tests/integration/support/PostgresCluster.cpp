/*
 * Runs throwaway PostgreSQL servers, each reached through a unix socket in its own folder.
 * startIn() copies a data folder that initdb made once and starts the server with pg_ctl; start()
 * gives it a temporary folder, startForRun() one named after the runner's process id. Processes
 * coordinate through the temp folder: a "ready" file lets attach() use a run's server, and the id
 * in a folder's name lets sweepAbandonedRuns() tell whether its owner is gone. running_ and
 * attached_ decide whether the destructor stops the server.
 */
#include "support/PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pupitre::test {

namespace {

// The unprivileged account a test run by root gives the server.
constexpr const char* Unprivileged = "65534";

bool isRoot() { return geteuid() == 0; }

QString templateFolder() {
    QString version = QFileInfo(PostgresCluster::programs()).dir().dirName(); // "/usr/lib/postgresql/15/bin" → "15"
    return QDir::temp().filePath(QString("pupitre-pg-template-%1-%2").arg(geteuid()).arg(version));
}

// Only root has to change the owner; for another user the files already belong to the account that
// will run the server.
bool giveAway(const QString& path) {
    if (!isRoot()) return true;
    return QProcess::execute("chown", {"-R", QString(Unprivileged) + ":" + Unprivileged, path}) == 0;
}

} // namespace

PostgresCluster::PostgresCluster(bool durable) : durable_(durable) {}

PostgresCluster::~PostgresCluster() {
    if (running_ && !attached_) stopServer(nullptr);
}

// Without a mode, an immediate shutdown by signal: this may run at the process's exit, past
// any event loop. With one, pg_ctl's.
bool PostgresCluster::stopServer(const char* mode) {
    if (mode) {
        QString output;
        // With -w, pg_ctl returns once the shutdown is complete, so running_ is cleared only for a
        // server that has really ended.
        bool stopped = runAs(programs() + "/pg_ctl", {"-D", folder_ + "/data", "-m", mode, "-w", "stop"}, output) == 0;
        running_ = !stopped;
        return stopped;
    }
    QFile pidFile(folder_ + "/data/postmaster.pid");
    if (!pidFile.open(QIODevice::ReadOnly)) return false;
    pid_t server = pid_t(pidFile.readLine().trimmed().toLong());
    // kill() takes zero or a negative number as a process group, so such a value must never reach
    // it.
    if (server <= 0) return false;
    // The server is not our child: its exit is awaited through a process descriptor, at most 5 s.
    int exited = int(::syscall(SYS_pidfd_open, server, 0));
    // The descriptor is opened before the signal, so even an immediate exit is noticed. If it
    // could not be opened the signal is still sent, but the result is false and callers may fall
    // back on pg_ctl.
    if (::kill(server, SIGQUIT) != 0 || exited < 0) {
        if (exited >= 0) ::close(exited);
        return false;
    }
    // A process descriptor becomes readable when its process ends.
    pollfd wait{.fd = exited, .events = POLLIN, .revents = 0};
    ::poll(&wait, 1, 5000);
    ::close(exited);
    running_ = false;
    return true;
}

QString PostgresCluster::programs() {
    QStringList candidates;
    QDir versions("/usr/lib/postgresql");
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, newest first: as text, "9" would come before "15".
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : found) candidates << versions.filePath(version + "/bin");
    // Both programs are required, so a version folder lacking either one is passed over.
    for (const QString& folder : candidates)
        if (QFileInfo(folder + "/initdb").isExecutable() && QFileInfo(folder + "/pg_ctl").isExecutable()) return folder;
    return {};
}

int PostgresCluster::runAs(const QString& program, const QStringList& arguments, QString& output, int timeoutMs) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv changes user and group and drops the supplementary groups, then becomes the program
    // itself, so the exit code read below is the program's.
    if (isRoot())
        process.start("setpriv", QStringList{"--reuid", Unprivileged, "--regid", Unprivileged, "--clear-groups", program} +
                                     arguments);
    else
        process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        output = "cannot run " + program;
        return -1;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        output = program + " did not finish";
        return -1;
    }
    output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool PostgresCluster::prepareTemplate(QString& error) const {
    QString folder = templateFolder();
    QLockFile lock(folder + ".lock");
    // Zero turns off expiry by age. QLockFile's default of 30 seconds could let another process
    // break the lock during a slow initdb, which is allowed 120 seconds.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(120000)) {
        error = "cannot take " + folder + ".lock";
        return false;
    }
    // Looked at under the lock: of several tests starting together, one builds the template and
    // the others find it here.
    if (QFile::exists(folder + "/data/PG_VERSION")) return true;
    // Built under another name and renamed at the end, so a process killed halfway leaves no
    // partial template under the final name; its leftovers are cleared by the next attempt.
    QString building = folder + ".new";
    QDir(building).removeRecursively();
    if (!QDir().mkpath(building) || !giveAway(building)) {
        error = "cannot prepare " + building;
        return false;
    }
    QString output;
    // Trust authentication is why url() carries a user but no password.
    if (runAs(programs() + "/initdb", {"-D", building + "/data", "-U", "pupitre", "--auth=trust", "-E", "UTF8",
                                       "--locale=C", "--no-sync"},
              output, 120000) != 0) {
        error = "initdb failed: " + output;
        return false;
    }
    // QDir::rename() does not replace an existing folder, so remains without PG_VERSION have to go
    // first.
    QDir(folder).removeRecursively();
    if (!QDir().rename(building, folder)) {
        error = "cannot keep " + folder;
        return false;
    }
    return true;
}

bool PostgresCluster::start(QString& error) {
    if (!temporary_) {
        // Named after this process, so that a later start sweeps it up if this process is
        // killed before it could stop its server.
        sweepAbandonedRuns();
        // For user 1000 and process 4242 the name starts with "pupitre-pg-own-1000-4242-", from
        // which the sweep reads the owner back.
        temporary_ = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QString("%1%2-XXXXXX").arg(ownPrefix()).arg(getpid())));
        if (!temporary_->isValid()) {
            error = "cannot make a folder for the cluster";
            return false;
        }
    }
    return startIn(temporary_->path(), error);
}

bool PostgresCluster::startIn(const QString& folder, QString& error) {
    if (programs().isEmpty()) {
        error = "PostgreSQL is not installed (no initdb and pg_ctl under /usr/lib/postgresql)";
        return false;
    }
    if (!prepareTemplate(error)) return false;
    // An empty folder_ marks the first start. After a stop() the data is kept, so starting again
    // reuses it, and the folder argument is then ignored.
    if (folder_.isEmpty()) {
        folder_ = folder;
        // cp -a keeps the restrictive mode of the data folder, which PostgreSQL insists on. The
        // enclosing folder is given away too, because the server creates its socket and log there.
        if (QProcess::execute("cp", {"-a", templateFolder() + "/data", folder_ + "/data"}) != 0 || !giveAway(folder_)) {
            error = "cannot copy the cluster into " + folder_;
            return false;
        }
    }
    QString output;
    // An empty listen_addresses turns TCP off, leaving only the socket that -k places in the
    // folder. Parallel clusters therefore need no distinct ports.
    QString settings = "-k " + folder_ + " -c listen_addresses= -c max_connections=200";
    settings += durable_ ? " -c shared_buffers=128MB"
                         : " -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c shared_buffers=16MB";
    if (runAs(programs() + "/pg_ctl", {"-D", folder_ + "/data", "-l", folder_ + "/server.log", "-w", "-t", "60", "-o",
                                       settings, "start"},
              output) != 0) {
        error = "pg_ctl start failed: " + output;
        return false;
    }
    running_ = true;
    return true;
}

bool PostgresCluster::stop() {
    // An attached cluster is left alone and gives false, as its server goes on running; one that
    // is not running gives true.
    if (!running_ || attached_) return !running_;
    return stopServer("fast");
}

QString PostgresCluster::url(const QString& database) const {
    return QString("postgresql:///%1?host=%2&user=pupitre").arg(database, folder_);
}

QString PostgresCluster::createDatabase(QString& error) {
    // The process id keeps apart the test processes sharing one run's server, the counter the
    // databases within one process.
    QString name = QString("test_%1_%2").arg(getpid()).arg(++databases_);
    QString output;
    QProcess createdb;
    createdb.setProcessChannelMode(QProcess::MergedChannels);
    // Runs directly rather than through runAs(): only the server refuses root, a client does not.
    createdb.start(programs() + "/createdb", {"-h", folder_, "-U", "pupitre", name});
    if (!createdb.waitForFinished(60000) || createdb.exitStatus() != QProcess::NormalExit || createdb.exitCode() != 0) {
        error = "createdb failed: " + QString::fromLocal8Bit(createdb.readAll());
        return {};
    }
    return url(name);
}

PostgresCluster* PostgresCluster::shared(QString* why) {
    static std::unique_ptr<PostgresCluster> cluster;
    static QString failure;
    // The parent is the runner when CTest launched this test. A failure is remembered, so later
    // calls report it at once instead of trying another start.
    if (!cluster && failure.isEmpty()) cluster = attach(getppid());
    if (!cluster && failure.isEmpty()) {
        auto starting = std::make_unique<PostgresCluster>();
        if (starting->start(failure)) cluster = std::move(starting);
    }
    if (!cluster && why) *why = failure;
    return cluster.get();
}

QString PostgresCluster::runFolder(qint64 runner) {
    return QDir::temp().filePath(QString("pupitre-pg-run-%1-%2").arg(geteuid()).arg(runner));
}

std::unique_ptr<PostgresCluster> PostgresCluster::attach(qint64 runner) {
    QString folder = runFolder(runner);
    // startForRun() writes this file last and stopForRun() removes it first, so a folder whose
    // server is still starting or already stopping is not attached to.
    if (!QFile::exists(folder + "/ready")) return nullptr;
    auto cluster = std::make_unique<PostgresCluster>();
    cluster->folder_ = folder;
    cluster->running_ = true;
    cluster->attached_ = true;
    return cluster;
}

QString PostgresCluster::ownPrefix() { return QString("pupitre-pg-own-%1-").arg(geteuid()); }

std::unique_ptr<QLockFile> PostgresCluster::holdSweeps() {
    auto hold = std::make_unique<QLockFile>(QDir::temp().filePath(QString("pupitre-pg-sweep-%1.lock").arg(geteuid())));
    hold->setStaleLockTime(0); // only a holder that is gone leaves it stale
    // Blocks until the lock is free; it is released when the returned object is destroyed.
    hold->lock();
    return hold;
}

void PostgresCluster::sweepAbandonedRuns() {
    std::unique_ptr<QLockFile> hold = holdSweeps();
    // A run's folder ends with the ctest process's id, a cluster of a test process's own with
    // that process's id and a random part.
    const QString runPrefix = QString("pupitre-pg-run-%1-").arg(geteuid());
    for (const QString& prefix : {runPrefix, ownPrefix()}) {
        for (const QString& name : QDir::temp().entryList({prefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (name.endsWith(".gone") || name.endsWith(".new")) continue;
            // "pupitre-pg-own-1000-4242-Ab3dEf" without its prefix is "4242-Ab3dEf", whose first
            // part is 4242. A run's name has nothing after the id, so the same cut works.
            qint64 owner = name.mid(prefix.size()).section('-', 0, 0).toLongLong();
            // Signal 0 only tests for existence. A failure such as EPERM still means a living
            // process, so only ESRCH lets the folder be removed.
            if (owner <= 0 || ::kill(pid_t(owner), 0) == 0 || errno != ESRCH) continue;
            PostgresCluster abandoned;
            abandoned.folder_ = QDir::temp().filePath(name);
            abandoned.running_ = QFile::exists(abandoned.folder_ + "/data/postmaster.pid");
            if (abandoned.running_ && !abandoned.stopServer(nullptr)) abandoned.stopServer("immediate");
            // Keeps the destructor from trying to stop the server once more after its folder is
            // gone.
            abandoned.running_ = false;
            QDir(abandoned.folder_).removeRecursively();
        }
    }
}

bool PostgresCluster::startForRun(qint64 runner, QString& error) {
    sweepAbandonedRuns();
    QString folder = runFolder(runner);
    // The sweep skips a folder whose id belongs to a living process, so one left under this
    // runner's own id is cleared here.
    if (QFileInfo::exists(folder)) stopForRun(runner, error);
    if (!QDir().mkpath(folder)) {
        error = "cannot make " + folder;
        return false;
    }
    PostgresCluster cluster;
    if (!cluster.startIn(folder, error)) {
        QDir(folder).removeRecursively();
        return false;
    }
    cluster.attached_ = true; // kept for the run
    QFile ready(folder + "/ready");
    return ready.open(QIODevice::WriteOnly) && ready.write(QByteArray::number(getpid()) + "\n") > 0;
}

bool PostgresCluster::stopForRun(qint64 runner, QString& error) {
    QString folder = runFolder(runner);
    // Removed first, so no further test attaches to a server about to go.
    QFile::remove(folder + "/ready");
    PostgresCluster cluster;
    cluster.folder_ = folder;
    cluster.running_ = QFile::exists(folder + "/data/postmaster.pid");
    // Immediate: the cluster is thrown away, so its shutdown checkpoint (tens of seconds after
    // a run's hundred databases) would be wasted.
    bool stopped = !cluster.running_ || cluster.stopServer(nullptr) || cluster.stopServer("immediate");
    if (!stopped) {
        error = "the server of " + folder + " did not stop";
        return false;
    }
    // A run leaves a gigabyte of small files, slow to remove on a disk that discards each freed
    // block: they go in the background, under another name, while the run goes on.
    QString gone = folder + ".gone";
    // A leftover of this name would make the rename fail, and the folder would then be removed in
    // place, with the caller waiting.
    QDir(gone).removeRecursively();
    if (!QDir().rename(folder, gone)) return QDir(folder).removeRecursively();
    QProcess remover;
    remover.setProgram("rm");
    remover.setArguments({"-rf", gone});
    remover.setStandardOutputFile(QProcess::nullDevice());
    remover.setStandardErrorFile(QProcess::nullDevice());
    // The detached rm outlives this process; if it cannot be launched, the removal happens here
    // instead.
    if (!remover.startDetached()) QDir(gone).removeRecursively();
    return true;
}

} // namespace pupitre::test
