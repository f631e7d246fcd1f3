// pupitre-service (--data DIR | --db postgresql://…) [--host 127.0.0.1] [--port N] [--log FILE] [--web DIR]
//                 [--max-connections N] [--check-workers N] [--check-queue N] [--store-workers N]
//                 [--serving-threads N]
//                 [--sign-in-delay MS]
//                 [--db-connections N] [--db-statement-timeout MS]
// pupitre-service --set-password DIR|URL KMEMBRE   (the password is read from standard input)
// pupitre-service --import DIR --db URL            (loads a data folder into the database)
// pupitre-service --export DIR --db URL            (writes the database out as a new data folder)
#include "BuiltWebDir.h"
#include "DataFolder.h"
#include "MemberStore.h"
#include "PasswordHash.h"
#include "PgStorage.h"
#include "ServiceApp.h"
#include "StoreTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using pupitre::service::ServiceApp;
namespace service = pupitre::service;

namespace {

// Returns 2 so that a refused command line can be told from work that failed, which ends with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: pupitre-service (--data DIR | --db postgresql://...) [--host ADDRESS] [--port N] [--log FILE] [--web DIR]\n"
                 "                       [--max-connections N] [--check-workers N] [--check-queue N] [--store-workers N]\n"
                 "                       [--serving-threads N]\n"
                 "                       [--sign-in-delay MS]\n"
                 "                       [--db-connections N] [--db-statement-timeout MS]\n"
                 "       pupitre-service --set-password DIR|URL KMEMBRE   (password on standard input)\n"
                 "       pupitre-service --import DIR --db URL\n"
                 "       pupitre-service --export DIR --db URL\n");
    return 2;
}

// A case-sensitive look at the prefix only. Text that fails it is taken as a folder by
// setPassword, while transfer and --db refuse it.
bool isDatabaseUrl(const QString& text) {
    return text.startsWith("postgresql://") || text.startsWith("postgres://");
}

// The database store, its schema brought up to date; nothing (and a message) when it cannot be used.
std::unique_ptr<service::PgStorage> openDatabase(const QString& url) {
    auto database = std::make_unique<service::PgStorage>(service::PgStorage::Options{url.toStdString()});
    std::string error;
    // The message is printed here, so a caller that gets null has only to return 1.
    if (!database->prepare(error)) {
        std::fprintf(stderr, "cannot use the database: %s\n", error.c_str());
        return nullptr;
    }
    return database;
}

// Sets one member's password in a folder or a database, whichever the target names. Reading it
// from standard input keeps it out of the process's arguments.
int setPassword(const QString& target, const QString& member) {
    std::string password;
    std::getline(std::cin, password);
    // getline drops the line feed but leaves the carriage return of a CRLF line, which would
    // otherwise become part of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) {
        std::fprintf(stderr, "no password given on standard input\n");
        return 1;
    }
    // Declared before data and members, which are built on it, so it is destroyed after them.
    std::unique_ptr<service::Storage> storage;
    if (isDatabaseUrl(target)) storage = openDatabase(target);
    else storage = std::make_unique<service::DataFolder>(target);
    if (!storage) return 1;
    service::Documents data(*storage);
    service::MemberStore members(data);
    std::string error;
    try {
        // The lambda captures error by reference, so the reason setPassword gives can still be
        // printed here when change returns false.
        if (!storage->change(member.toStdString(),
                             [&] { return members.setPassword(member.toStdString(), password, error); })) {
            std::fprintf(stderr, "cannot set the password: %s\n", error.c_str());
            return 1;
        }
    } catch (const service::StorageError& away) {
        std::fprintf(stderr, "cannot set the password: %s\n", away.what());
        return 1;
    }
    std::printf("password set for member %s\n", member.toLocal8Bit().constData());
    return 0;
}

int transfer(const QString& direction, const QString& folder, const QString& url) {
    if (!isDatabaseUrl(url)) return usage();
    std::unique_ptr<service::PgStorage> database = openDatabase(url);
    if (!database) return 1;
    bool importing = direction == "--import";
    service::StoreTransfer::Outcome outcome = importing ? service::StoreTransfer::importFolder(folder, *database)
                                                        : service::StoreTransfer::exportFolder(*database, folder);
    // Printed before the outcome is tested, so the notes of a failed copy are shown too. Standard
    // output gets only the final count.
    std::fputs(outcome.notes.c_str(), stderr);
    if (!outcome.ok) {
        std::fprintf(stderr, "cannot %s: %s\n", importing ? "import" : "export", outcome.error.c_str());
        return 1;
    }
    std::printf("%s %zu files\n", importing ? "imported" : "exported", outcome.files);
    return 0;
}

// A count option: a whole number from 1 to `most`.
bool readCount(const QString& value, std::size_t most, std::size_t& out) {
    bool ok = false;
    qulonglong count = value.toULongLong(&ok);
    // The range is tested on the wide value, before the conversion to size_t. A refusal leaves out
    // unchanged: with most at 64, 64 is taken while 0, 65 and abc are refused.
    if (!ok || count < 1 || count > most) return false;
    out = std::size_t(count);
    return true;
}

} // namespace

// The one-off commands are tried first and return their own exit codes; any other line is read as
// server options, and the service starts only once all of them are accepted.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Comes before the commands because --set-password needs hashing too.
    if (!service::PasswordHash::initialise()) {
        std::fprintf(stderr, "libsodium cannot start\n");
        return 1;
    }
    // Drops the program's own name. With no arguments left, value(0) gives an empty string where
    // args[0] would be out of range.
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == "--set-password") {
        if (args.size() != 3) return usage();
        return setPassword(args[1], args[2]);
    }
    if (args.value(0) == "--import" || args.value(0) == "--export") {
        if (args.size() != 4 || args[2] != "--db") return usage();
        return transfer(args[0], args[1], args[3]);
    }
    ServiceApp::Options options;
    // The configurator's pages: the repository's web/ folder this program was built from,
    // unless told otherwise ("--web ''" serves none).
    options.webDir = QString::fromUtf8(service::builtWebDir());
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args[i];
        // Options are read two words a turn: for --port 8080 the ++i below steps onto 8080 and the
        // loop's own ++i goes past it. A name without a value ends in usage.
        if (i + 1 >= args.size()) return usage();
        QString value = args[++i];
        std::size_t count = 0;
        if (name == "--data") options.dataDir = value;
        else if (name == "--db") {
            if (!isDatabaseUrl(value)) return usage();
            options.database = value.toStdString();
        } else if (name == "--host") options.host = QHostAddress(value);
        else if (name == "--port") {
            bool ok = false;
            uint port = value.toUInt(&ok);
            // Checked before the narrowing, since quint16 would turn 65536 into 0.
            if (!ok || port > 65535) return usage();
            options.port = quint16(port);
        } else if (name == "--log") options.logFile = value;
        else if (name == "--web") {
            if (!value.isEmpty() && !QDir(value).exists()) {
                std::fprintf(stderr, "no configurator folder %s\n", value.toLocal8Bit().constData());
                return 2;
            }
            options.webDir = value;
        }
        else if (name == "--max-connections") {
            if (!readCount(value, 100'000, options.limits.maxConnections)) return usage();
        } else if (name == "--check-workers") {
            if (!readCount(value, 64, options.checkWorkers)) return usage();
        } else if (name == "--store-workers") {
            if (!readCount(value, 64, options.storeWorkers)) return usage();
        } else if (name == "--serving-threads") {
            if (!readCount(value, 64, options.servingThreads)) return usage();
        } else if (name == "--sign-in-delay") {
            // The first wait past the free failures; it doubles up to the longest, or to itself.
            if (!readCount(value, 3'600'000, count)) return usage();
            options.signIn.firstDelay = std::chrono::milliseconds(count);
            // Keeps the longest wait from falling below the first: a first delay of 60000 ms
            // against a longest of 30000 ms raises the longest to 60000.
            options.signIn.longestDelay = std::max(options.signIn.longestDelay, options.signIn.firstDelay);
        } else if (name == "--check-queue") {
            if (!readCount(value, 100'000, options.checkQueue)) return usage();
        } else if (name == "--db-connections") {
            if (!readCount(value, 1000, options.databaseConnections)) return usage();
        } else if (name == "--db-statement-timeout") {
            if (!readCount(value, 600'000, count)) return usage();
            options.statementTimeout = std::chrono::milliseconds(count);
        } else return usage();
    }
    // The two emptiness tests are equal when neither store or both are given, so exactly one of
    // --data and --db must be set. A --host text that is not an address shows up here as a null
    // host.
    if (options.dataDir.isEmpty() == options.database.empty() || options.host.isNull()) return usage();

    ServiceApp service(options);
    QString error;
    quint16 port = service.start(error);
    // Port 0 stands for a failed start. Otherwise the lines below print the port that start
    // returned, not the option.
    if (port == 0) {
        std::fprintf(stderr, "cannot start: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // An IPv6 address needs brackets in a URL, or its colons would run into the port's: ::1 is
    // printed as [::1].
    QString host = options.host.protocol() == QAbstractSocket::IPv6Protocol ? "[" + options.host.toString() + "]"
                                                                             : options.host.toString();
    std::printf("listening on http://%s:%u/app/\n", host.toLocal8Bit().constData(), unsigned(port));
    if (!options.webDir.isEmpty())
        std::printf("configurator at http://%s:%u/\n", host.toLocal8Bit().constData(), unsigned(port));
    // Output to a pipe or file is usually buffered in blocks, so without the flush these lines
    // could stay unseen while the service runs.
    std::fflush(stdout);
    service.run();
    service.log().note("stopped");
    return 0;
}
