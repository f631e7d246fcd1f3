#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

namespace pupitre::test {

// A program the test starts as a real peer (the configuration service, the simulated home,
// the panel itself) and stops afterwards.
class PeerProcess {
public:
    PeerProcess(QString program, QStringList arguments);
    ~PeerProcess();

    // Starts it and waits (on events, bounded) for its first line of standard output.
    bool start(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    QString firstLine() const { return firstLine_; }
    // SIGTERM, then waits for the exit; kills it when it does not stop in time.
    int stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Runs to completion, with the input on its standard input (then closed); gives the exit
    // code (-1 on timeout or crash).
    int run(std::chrono::milliseconds timeout = std::chrono::seconds(60), const QByteArray& input = {});
    QByteArray standardOutput() const { return out_; }
    QByteArray standardError() const { return err_; }
    QProcess& process() { return process_; }

    // A program built into the build tree (build/pupitre, build/tools/service/pupitre-service…).
    static QString built(const QString& relativePath);

private:
    void drain();
    // Waits for the exit (killing it past the timeout); the exit code, -1 on a crash or kill.
    int waitForExit(std::chrono::milliseconds timeout);

    QProcess process_;
    QString program_;
    QStringList arguments_;
    QString firstLine_;
    QByteArray out_;
    QByteArray err_;
};

} // namespace pupitre::test
