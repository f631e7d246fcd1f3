// pupitre-service --data DIR [--host 127.0.0.1] [--port N] [--log FILE]
// pupitre-service --set-password DIR KMEMBRE   (the password is read from standard input)
#include "MemberStore.h"
#include "PasswordHash.h"
#include "ServiceApp.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>

using pupitre::service::ServiceApp;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: pupitre-service --data DIR [--host ADDRESS] [--port N] [--log FILE]\n"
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
    pupitre::service::DataFolder data(dataDir);
    pupitre::service::MemberStore members(data);
    std::string error;
    if (!members.setPassword(member.toStdString(), password, error)) {
        std::fprintf(stderr, "cannot set the password: %s\n", error.c_str());
        return 1;
    }
    std::printf("password set for member %s\n", member.toLocal8Bit().constData());
    return 0;
}

// SIGTERM and SIGINT arrive through a signalfd watched by the event loop, so the service
// stops between two requests and nothing runs inside a signal handler.
int watchStopSignals(QCoreApplication& app) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    int fd = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0) return -1;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [fd, &app] {
        signalfd_siginfo info;
        while (read(fd, &info, sizeof info) == sizeof info) {
        }
        app.quit();
    });
    return fd;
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
        else return usage();
    }
    if (options.dataDir.isEmpty() || options.host.isNull()) return usage();

    int stopSignals = watchStopSignals(app);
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
    int code = app.exec();
    service.log().note("stopped");
    if (stopSignals >= 0) close(stopSignals);
    return code;
}
