// pupitre-homesim: a simulated home of devices on loopback addresses, each logging what it
// receives. See README.md beside this file.

#include "DeviceLog.h"
#include "Simulator.h"
#include "TerminationSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

using namespace pupitre::homesim;

namespace {

// Only the syntax is checked here; whether the JSON describes usable devices is left to
// Simulator::configure.
std::optional<nlohmann::json> readConfig(const QString& path, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read the configuration " + path.toStdString() + ": " +
                file.errorString().toStdString();
        return std::nullopt;
    }
    // The last argument turns exceptions off: a syntax error comes back as a discarded value,
    // which the next test catches.
    nlohmann::json config = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (config.is_discarded()) {
        error = "the configuration " + path.toStdString() + " is not valid JSON";
        return std::nullopt;
    }
    return config;
}

// Written whole or not at all, so that a reader never sees half a file.
bool writePorts(const QString& path, const nlohmann::json& ports, std::string& error) {
    QSaveFile file(path);
    QByteArray text = QByteArray::fromStdString(ports.dump(2) + "\n");
    // QSaveFile writes to a temporary file, and commit() alone puts it in place. A failure earlier
    // in this chain skips the commit, so a ports file from a previous run stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = "cannot write the ports file " + path.toStdString() + ": " +
                file.errorString().toStdString();
        return false;
    }
    return true;
}

// Returns the exit code, so main can report an error and leave in one statement.
int fail(const std::string& error) {
    std::fprintf(stderr, "pupitre-homesim: %s\n", error.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (!TerminationSignals::block()) return fail("cannot take over SIGTERM and SIGINT");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("pupitre-homesim");

    QCommandLineParser parser;
    parser.setApplicationDescription("A simulated home: devices on loopback addresses that log what they receive.");
    parser.addHelpOption();
    QCommandLineOption configOption("config", "The devices to simulate (JSON).", "FILE");
    QCommandLineOption logOption("log", "Where each reception is appended as a JSON line.", "FILE");
    QCommandLineOption portsOption("ports", "Where the chosen addresses and ports are written (JSON).", "FILE");
    parser.addOptions({configOption, logOption, portsOption});
    parser.process(app);
    if (!parser.isSet(configOption) || !parser.isSet(logOption))
        return fail("usage: pupitre-homesim --config FILE --log FILE [--ports FILE]");

    std::string error;
    std::optional<nlohmann::json> config = readConfig(parser.value(configOption), error);
    if (!config) return fail(error);
    DeviceLog log;
    QString openError;
    if (!log.open(parser.value(logOption), openError)) return fail(openError.toStdString());

    // Held by pointer so that main can destroy it at a chosen moment after the event loop, while
    // the log it was given is still open.
    auto simulator = std::make_unique<Simulator>(log);
    // The order matters: start() runs only once configure() has succeeded, and ports() is asked
    // only after both. Whichever step fails leaves its reason in the same error string.
    if (!simulator->configure(*config, error) || !simulator->start(error)) return fail(error);
    if (parser.isSet(portsOption) && !writePorts(parser.value(portsOption), simulator->ports(), error))
        return fail(error);

    // quit() only makes exec() below return, so a signal leads through the ordered shutdown at the
    // end of main.
    TerminationSignals signals_([&app] { app.quit(); });
    if (!signals_.isWatching()) return fail("cannot watch SIGTERM and SIGINT");

    // Printed after the devices have started and the ports file is committed, so a program waiting
    // for this line can read that file at once.
    std::fputs("homesim ready\n", stdout);
    // Output to a pipe is normally held in a buffer; without the flush the line could stay there
    // for as long as exec() runs.
    std::fflush(stdout);
    app.exec();
    // The devices go first: what they still hold back is logged before the log closes.
    simulator.reset();
    log.close();
    return 0;
}
