#include "app/CommandLine.h"
#include "app/PanelAutomation.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtRenderer.h"
#include "platform/qt/QtWindow.h"
#include "platform/qt/RuntimeDirectory.h"
#include "app/Panel.h"
#include "app/PinSetting.h"
#include "app/SodiumPinHasher.h"
#include "ircodes/IRDBSettings.h"
#include "shell/Application.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QStandardPaths>

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

using namespace pupitre;

namespace {

bool wantsOffscreen(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        // Setting the PIN draws nothing: it needs no display.
        if (std::strcmp(argv[i], "--offscreen") == 0 || std::strcmp(argv[i], "--set-pin") == 0) return true;
    return false;
}

QString storageDirectory(const CommandLine& line) {
    QString dir = line.dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : line.dataDir;
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// A host without a sound server has no click sound, which the panel already copes with; the
// sound library's connection failure says nothing more.
QtMessageHandler defaultMessageHandler = nullptr;
void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("PulseAudioService:"))) return;
    if (defaultMessageHandler) defaultMessageHandler(type, context, message);
}

// One line of standard input, without its end of line; not echoed when typed at a terminal.
std::string readPasswordLine(const char* prompt) {
    bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::fprintf(stderr, "%s", prompt);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Keeps the IR database settings of --set-irdb; false (with a message) when they were not kept.
bool storeIrdbSettings(Platform& platform, const CommandLine& line) {
    std::string password = readPasswordLine("IR database account password: ");
    bool done = false, kept = false;
    std::string error;
    IRDBSettings::store(platform, {line.irdbUrl.toStdString(), line.irdbUser.toStdString()}, password,
                        [&](bool ok, std::string why) {
                            done = true;
                            kept = ok;
                            error = std::move(why);
                        });
    std::fill(password.begin(), password.end(), '\0');
    // A keyring that never answers (a dialog left open) does not hold the command for ever.
    QDeadlineTimer deadline(std::chrono::minutes(1));
    while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (!done) error = "the protected store did not answer";
    if (!kept) std::fprintf(stderr, "pupitre: %s\n", error.c_str());
    return kept;
}

// --set-pin: the PIN never shows on the terminal and only its hash reaches the local copy.
int setEditingPin(Platform& platform) {
    std::string pin = readPasswordLine("Editing PIN, 4 to 8 digits (empty clears it): ");
    std::string error = PinSetting::apply(platform.storage(), SodiumPinHasher(), pin);
    bool cleared = pin.empty();
    std::fill(pin.begin(), pin.end(), '\0');
    if (!error.empty()) {
        std::fprintf(stderr, "pupitre: %s\n", error.c_str());
        return 1;
    }
    std::printf(cleared ? "editing PIN cleared\n" : "editing PIN stored\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when the application object is made.
    if (wantsOffscreen(argc, argv)) qputenv("QT_QPA_PLATFORM", "offscreen");
    qt::ensureRuntimeDirectory();
    defaultMessageHandler = qInstallMessageHandler(filterMessages);
    QGuiApplication qapp(argc, argv);
    QGuiApplication::setApplicationName("pupitre");
    QGuiApplication::setOrganizationName("pupitre");

    CommandLine line = CommandLine::parse(QGuiApplication::arguments());
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "pupitre: %s\n%s\n", qPrintable(line.error), qPrintable(CommandLine::usage()));
        return 2;
    }

    QtPlatform platform(storageDirectory(line), QStringLiteral("pupitre"),
                        line.memorySecrets ? QtPlatform::Secrets::Memory : QtPlatform::Secrets::Keychain);
    if (line.setPin) return setEditingPin(platform);
    if (line.setIrdb) {
        if (!storeIrdbSettings(platform, line)) return 1;
        // Kept in memory, the password serves only this run: the panel goes on.
        if (!line.memorySecrets) {
            std::printf("IR database settings stored\n");
            return 0;
        }
    }
    ApplicationSettings settings;
    if (!line.service.isEmpty()) settings.serviceBase = line.service.toStdString();
    Panel app(platform, settings);
    // This desktop has no host dialog: "MsgBox" shows in the panel's own message box.
    platform.qtHost().setCommandChannel(
        [&app](const std::string& command, const std::string& argument) { app.hostCommand(command, argument); });
    app.start();

    std::unique_ptr<QtWindow> window;
    if (!line.offscreen) {
        window = std::make_unique<QtWindow>(app.stage);
        window->show();
    }

    QtRenderer renderer;
    PanelAutomation automation(app, renderer);
    if (!line.script.isEmpty()) {
        if (!automation.playScript(line.script, line.snapshot)) {
            std::fprintf(stderr, "pupitre: cannot read the script %s\n", qPrintable(line.script));
            return 2;
        }
    } else if (!line.snapshot.isEmpty()) {
        automation.snapshotAndQuit(line.snapshot);
    }
    const int code = qapp.exec();
    platform.qtHost().setCommandChannel(nullptr); // the panel goes before the platform
    return code;
}
