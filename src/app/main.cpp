#include "app/CommandLine.h"
#include "app/PanelAutomation.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtRenderer.h"
#include "platform/qt/QtWindow.h"
#include "app/Panel.h"
#include "shell/Application.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace pupitre;

namespace {

bool wantsOffscreen(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--offscreen") == 0) return true;
    return false;
}

QString storageDirectory(const CommandLine& line) {
    QString dir = line.dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : line.dataDir;
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when the application object is made.
    if (wantsOffscreen(argc, argv)) qputenv("QT_QPA_PLATFORM", "offscreen");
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
    ApplicationSettings settings;
    if (!line.service.isEmpty()) settings.serviceBase = line.service.toStdString();
    Panel app(platform, settings);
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
    return qapp.exec();
}
