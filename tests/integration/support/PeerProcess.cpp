/*
 * Runs a child program through QProcess and collects its output. start() leaves it running once it
 * has printed a line, to be ended by stop(), while run() feeds it input and waits for its end;
 * both endings go through waitForExit(). drain() moves what QProcess has buffered into out_ and
 * err_, so these are complete only after the exit.
 */
#include "support/PeerProcess.h"
#include "TreePaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

namespace pupitre::test {

PeerProcess::PeerProcess(QString program, QStringList arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

PeerProcess::~PeerProcess() {
    // Gives a child still running the chance to end on SIGTERM before QProcess's own destructor
    // would kill it.
    if (process_.state() != QProcess::NotRunning) stop();
}

QString PeerProcess::built(const QString& relativePath) {
    return QString::fromStdString(treeBuildDir()) + "/" + relativePath;
}

void PeerProcess::drain() {
    out_ += process_.readAllStandardOutput();
    err_ += process_.readAllStandardError();
}

bool PeerProcess::start(std::chrono::milliseconds timeout) {
    process_.start(program_, arguments_);
    if (!process_.waitForStarted(int(timeout.count()))) return false;
    // The deadline begins after the launch, so both phases together may take up to twice the
    // timeout.
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        drain();
        int nl = out_.indexOf('\n');
        if (nl >= 0) {
            firstLine_ = QString::fromUtf8(out_.left(nl)).trimmed();
            return true;
        }
        // Checked after the drain, so a line printed just before the exit still counts.
        if (process_.state() == QProcess::NotRunning) return false;
        process_.waitForReadyRead(50);
        QCoreApplication::processEvents();
    }
    return false;
}

int PeerProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (!process_.waitForFinished(int(timeout.count()))) {
        process_.kill();
        process_.waitForFinished(2000);
        drain();
        return -1;
    }
    drain();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int PeerProcess::stop(std::chrono::milliseconds timeout) {
    if (process_.state() == QProcess::NotRunning) return process_.exitCode();
    ::kill(pid_t(process_.processId()), SIGTERM);
    return waitForExit(timeout);
}

int PeerProcess::run(std::chrono::milliseconds timeout, const QByteArray& input) {
    process_.start(program_, arguments_);
    if (!process_.waitForStarted(10000)) return -1;
    if (!input.isEmpty()) process_.write(input);
    // Sends end of file, without which a program reading its input to the end would never finish.
    process_.closeWriteChannel();
    return waitForExit(timeout);
}

} // namespace pupitre::test
