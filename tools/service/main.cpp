// pupitre-service --data DIR [--host 127.0.0.1] [--port N] [--log FILE]
//                 [--max-connections N] [--check-workers N] [--check-queue N]
// pupitre-service --set-password DIR KMEMBRE   (the password is read from standard input)
#include "DataFolder.h"
#include "MemberStore.h"
#include "PasswordHash.h"
#include "ServiceApp.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

using pupitre::service::ServiceApp;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: pupitre-service --data DIR [--host ADDRESS] [--port N] [--log FILE]\n"
                 "                       [--max-connections N] [--check-workers N] [--check-queue N]\n"
                 "       pupitre-service --set-password DIR KMEMBRE   (password on standard input)\n");
    return 2;
}

int setPassword(const QString& dataDir, const QString& member) {
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) {
        std::fprintf(stderr, "no password given on standard input\n");
        return 1;
    }
    pupitre::service::DataFolder folder(dataDir);
    pupitre::service::Documents data(folder);
    pupitre::service::MemberStore members(data);
    std::string error;
    if (!members.setPassword(member.toStdString(), password, error)) {
        std::fprintf(stderr, "cannot set the password: %s\n", error.c_str());
        return 1;
    }
    std::printf("password set for member %s\n", member.toLocal8Bit().constData());
    return 0;
}

// A count option: a whole number from 1 to `most`.
bool readCount(const QString& value, std::size_t most, std::size_t& out) {
    bool ok = false;
    qulonglong count = value.toULongLong(&ok);
    if (!ok || count < 1 || count > most) return false;
    out = std::size_t(count);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!pupitre::service::PasswordHash::initialise()) {
        std::fprintf(stderr, "libsodium cannot start\n");
        return 1;
    }
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == "--set-password") {
        if (args.size() != 3) return usage();
        return setPassword(args[1], args[2]);
    }
    ServiceApp::Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args[i];
        if (i + 1 >= args.size()) return usage();
        QString value = args[++i];
        if (name == "--data") options.dataDir = value;
        else if (name == "--host") options.host = QHostAddress(value);
        else if (name == "--port") {
            bool ok = false;
            uint port = value.toUInt(&ok);
            if (!ok || port > 65535) return usage();
            options.port = quint16(port);
        } else if (name == "--log") options.logFile = value;
        else if (name == "--max-connections") {
            if (!readCount(value, 100'000, options.limits.maxConnections)) return usage();
        } else if (name == "--check-workers") {
            if (!readCount(value, 64, options.checkWorkers)) return usage();
        } else if (name == "--check-queue") {
            if (!readCount(value, 100'000, options.checkQueue)) return usage();
        } else return usage();
    }
    if (options.dataDir.isEmpty() || options.host.isNull()) return usage();

    ServiceApp service(options);
    QString error;
    quint16 port = service.start(error);
    if (port == 0) {
        std::fprintf(stderr, "cannot start: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    QString host = options.host.protocol() == QAbstractSocket::IPv6Protocol ? "[" + options.host.toString() + "]"
                                                                             : options.host.toString();
    std::printf("listening on http://%s:%u/app/\n", host.toLocal8Bit().constData(), unsigned(port));
    std::fflush(stdout);
    service.run();
    service.log().note("stopped");
    return 0;
}
