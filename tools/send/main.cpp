// pupitre-send: sends one command record through the command engine, for trying a device from
// a terminal and for integration tests.
//
//   pupitre-send --profile profil.xml --devices DIR --record record.xml [--room K]
//
// Exit code 0 once the command's step has ended and everything it started has finished; 2 on
// unusable input; 3 when something was still waiting after --timeout-ms (10 s by default); 4
// when the device refused or failed the command (an HTTP error status, a refused or unanswered
// request, a TCP connection it refused, broke or closed, a Global Caché ERR answer). --help
// prints the usage.

#include "SendInputs.h"
#include "SendRun.h"

#include "platform/qt/QtPlatform.h"

#include "platform/qt/RuntimeDirectory.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::printf("%s", pupitre::send::SendInputs::usage());
            return 0;
        }
    }
    std::string error;
    std::optional<pupitre::send::SendInputs> inputs = pupitre::send::SendInputs::read(argc, argv, error);
    if (!inputs) {
        std::fprintf(stderr, "pupitre-send: %s\n%s", error.c_str(), pupitre::send::SendInputs::usage());
        return 2;
    }
    // A terminal tool: no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    pupitre::qt::ensureRuntimeDirectory();
    QGuiApplication app(argc, argv);
    QTemporaryDir storage;
    if (!storage.isValid()) {
        std::fprintf(stderr, "pupitre-send: cannot make a temporary storage folder\n");
        return 2;
    }
    pupitre::QtPlatform platform(storage.path(), QStringLiteral("pupitre-send"));
    pupitre::send::SendRun send(platform, *inputs);
    std::string why;
    switch (send.run(why)) {
    case pupitre::send::SendRun::Finished:
        break;
    case pupitre::send::SendRun::TimedOut:
        std::fprintf(stderr, "pupitre-send: not finished after %d ms:%s\n", inputs->timeoutMs, why.c_str());
        return 3;
    case pupitre::send::SendRun::Failed:
        std::fprintf(stderr, "pupitre-send: the command failed: %s\n", why.c_str());
        return 4;
    }
    std::printf("sent\n");
    return 0;
}
