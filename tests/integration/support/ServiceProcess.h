#pragma once

#include "support/PeerProcess.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pupitre::test {

// A real pupitre-service on a private copy of the demo data (<build>/demo), listening on any
// free loopback port. Tests may rewrite the copy (the ports file, a document) before or while
// it runs.
class ServiceProcess {
public:
    ServiceProcess();
    ~ServiceProcess();

    // The copy's data folder and a file of it ("1001/salles.xml").
    QString dataDir() const { return data_.path(); }
    QString dataFile(const QString& relative) const;
    QByteArray readDataFile(const QString& relative) const;
    bool writeDataFile(const QString& relative, const QByteArray& bytes) const;
    // Replaces the simulated devices' addresses ({"name": {"host": …, "port": …}}).
    bool writePorts(const QJsonObject& devices) const;

    // Starts it (with extra options such as "--max-connections") and reads
    // "listening on http://HOST:PORT/app/" from its first line.
    bool start(const QStringList& options = {});
    // SIGTERM; gives the exit code.
    int stop();
    bool running();

    QString baseUrl() const { return baseUrl_; }
    // From /proc while it runs: a memory figure in KiB ("VmRSS", "VmHWM"), the count of
    // open descriptors; -1 when unknown.
    qint64 memoryKiB(const char* field) const;
    int openDescriptors() const;
    // Starts the peak figure ("VmHWM") afresh.
    void resetPeakMemory() const;
    QString logText() const;
    // Runs "pupitre-service --set-password <copy> MEMBER" with the password on standard input.
    int setPassword(const QString& member, const QByteArray& password) const;

    static QString program();

private:
    QTemporaryDir data_;
    QTemporaryDir scratch_;
    std::unique_ptr<PeerProcess> process_;
    QString baseUrl_;
};

} // namespace pupitre::test
