#pragma once

#include "platform/qt/QtRenderer.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace pupitre {
class Application;
namespace display {
class Element;
}
} // namespace pupitre

namespace pupitre::test {

// The whole panel in this process, on the Qt platform offscreen (secrets kept in memory) and a
// fresh private storage, pointed at a configuration service. The test drives the stage like a finger and waits, on
// events and with a bound, for what it expects.
class PanelSession {
public:
    PanelSession(const std::string& serviceBase, const QString& snapshotFolder);
    ~PanelSession();

    Application& app() { return *app_; }
    // The panel's private storage.
    QString storagePath() const { return storage_.path(); }

    // Processes events until the condition holds; false when the timeout passes first.
    bool waitFor(const std::function<bool()>& holds, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The element at the path once it and its ancestors are visible and it has something drawn;
    // null after the timeout.
    display::Element* waitVisible(const std::string& path, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    display::Element* find(const std::string& path) const;
    // Waits until the AV menu bar has handed the engine every automatic master sequence it
    // started and the engine has sent them.
    bool waitForMasterSequences(std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Finger gestures at the centre of the element at the path; false when there is none.
    bool tap(const std::string& path);
    bool press(const std::string& path);
    bool release(const std::string& path);
    bool swipe(const std::string& path, double dx, double dy);
    bool type(const std::string& path, const std::string& text);

    // The demo member's set-up from the language choice: sign-in, a terminal (the living-room
    // tablet unless told), online, every room. "" once the room choice is made, else the path
    // that did not show in time.
    std::string setUpDemoMember(const std::string& terminal = "Terminal_0");

    // The screen as drawn now; also written as <folder>/<name>.png.
    QImage snapshot(const QString& name);
    // Mean brightness (0 to 255) of the element's rectangle in an image of the screen.
    static double brightness(const QImage& screen, const display::Element& element);

private:
    class PanelPlatform;

    QTemporaryDir storage_;
    QString folder_;
    std::unique_ptr<PanelPlatform> platform_;
    std::unique_ptr<Application> app_;
    QtRenderer renderer_;
};

} // namespace pupitre::test
