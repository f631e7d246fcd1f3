/*
 * Hosts a complete panel inside the test process and drives it through its stage. Gestures and
 * typing act at once on elements found by path, while the waits run until a condition holds or
 * their time is up, so a test waits for an element before it touches it. The set-up of the demo
 * member chains these same calls. Storage, platform and panel depend on each other in that order,
 * and are built and released accordingly.
 */
#include "PanelSession.h"

#include "support/MemorySecretsPlatform.h"
#include "support/WaitUntil.h"
#include "automation/Gestures.h"
#include "automation/ScriptRunner.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/qt/QtPlatform.h"
#include "app/Panel.h"
#include "engine/Emetteur.h"
#include "menus/mcSequencesAV.h"
#include "shell/Application.h"
#include "shell/mcRacine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include "support/EngineProbe.h"

namespace pupitre::test {

using namespace display;

// The Qt platform with the protected store in memory: a test must not leave the demo password
// in the keyring of whoever runs it.
class PanelSession::PanelPlatform : public test::MemorySecretsPlatform {
public:
    using MemorySecretsPlatform::MemorySecretsPlatform;
};

PanelSession::PanelSession(const std::string& serviceBase, const QString& snapshotFolder) : folder_(snapshotFolder) {
    QDir().mkpath(folder_);
    platform_ = std::make_unique<PanelPlatform>(storage_.path());
    ApplicationSettings settings;
    settings.serviceBase = serviceBase;
    // The status bar's first poll and its pace while the message centre is open come at once:
    // a test waits on what they bring, not on the panel's real pace.
    settings.firstMessagePollMs = 200;
    settings.messageCentreTickMs = 300;
    // The panel is handed the platform by reference, so the platform must exist before it and
    // outlive it. The settings are complete by now, ahead of the start.
    app_ = std::make_unique<Panel>(*platform_, settings);
    app_->start();
}

PanelSession::~PanelSession() {
    // Left to the members' own destruction, the panel would also go before the platform, but no
    // events would be processed in between. The destructor is defined in this file also because
    // PanelPlatform is incomplete in the header.
    app_.reset();
    // Answers and closes still queued for the services go before them.
    QCoreApplication::processEvents();
    platform_.reset();
}

// Holds when the bar has nothing pending, no walk is under way and the engine is idle, all in the
// same pass. A missing bar counts as nothing pending, so wait for the activity's screen first, or
// this may return true before any sequence has begun.
bool PanelSession::waitForMasterSequences(std::chrono::milliseconds timeout) {
    return waitFor(
        [&] {
            // Fetched again at each pass, since the bar may appear or be replaced while events are
            // processed.
            auto* bar = dynamic_cast<mcSequencesAV*>(app_->root->clipSequencesAV.get());
            const Emetteur& engine = app_->emetteur;
            return (!bar || !bar->sequencesPending()) && !EngineProbe::walkUnderWay(engine) && engine.idle();
        },
        timeout);
}

bool PanelSession::waitFor(const std::function<bool()>& holds, std::chrono::milliseconds timeout) {
    return waitUntil(holds, timeout);
}

Element* PanelSession::find(const std::string& path) const { return app_->stage.find(path); }

Element* PanelSession::waitVisible(const std::string& path, std::chrono::milliseconds timeout) {
    // Shown means visible with something drawn: a button whose picture is still loading
    // cannot be pressed yet.
    auto shown = [&] {
        // Looked up by path each time, because an element may be destroyed and made again during
        // the wait. Bounds that are empty count as not shown.
        Element* e = find(path);
        return e && ScriptRunner::effectivelyVisible(e) && !e->globalBounds().empty() ? e : nullptr;
    };
    waitFor([&] { return shown() != nullptr; }, timeout);
    // One more look gives the element itself, or null if the wait ran out. The caller does not own
    // it, and should find it again after processing further events.
    return shown();
}

// These calls do not wait: the element must already be on the stage. Each makes its own Gestures
// object, so nothing kept in that object lasts from a press to a later release.
bool PanelSession::press(const std::string& path) { return Gestures(app_->stage).press(path); }
bool PanelSession::release(const std::string& path) { return Gestures(app_->stage).release(path); }
bool PanelSession::tap(const std::string& path) { return Gestures(app_->stage).tap(path); }
bool PanelSession::swipe(const std::string& path, double dx, double dy) {
    return Gestures(app_->stage).swipe(path, dx, dy);
}

// Returns false, with nothing typed, when the path leads to no text field or to one that cannot be
// edited.
bool PanelSession::type(const std::string& path, const std::string& text) {
    auto* field = dynamic_cast<TextField*>(find(path));
    if (!field || !field->editable()) return false;
    // The typed text names no target and goes through the stage, so the focus has to be set first.
    app_->stage.setFocus(field);
    app_->stage.typeText(text);
    return true;
}

std::string PanelSession::setUpDemoMember(const std::string& terminal) {
    const std::chrono::seconds slow(60);
    struct Step {
        std::string path;
        std::chrono::milliseconds timeout;
    };
    // A step fails either when its element does not show in time or when the tap finds nothing;
    // both are reported by the element's path.
    auto step = [&](const Step& s) { return waitVisible(s.path, s.timeout) && tap(s.path); };
    if (!step({"mcRacine/clipLangue/mcLangueFR", std::chrono::seconds(20)})) return "mcRacine/clipLangue/mcLangueFR";
    // Typing does not wait, so the sign-in button is awaited first as the sign that the form is
    // there.
    if (!waitVisible("mcRacine/clipConnexion/mcConnexion")) return "mcRacine/clipConnexion/mcConnexion";
    if (!type("mcRacine/clipConnexion/TxtKMembre", "1001") || !type("mcRacine/clipConnexion/TxtPseudo", "demo") ||
        !type("mcRacine/clipConnexion/TxtMDP", "demo-pupitre"))
        return "mcRacine/clipConnexion inputs";
    // Each tap leads to the screen of the next step, so the order matters. With "Terminal_2" the
    // second path is "mcRacine/clipChoixTerminal/Terminal_2". The last two steps get 60 seconds,
    // the others 20.
    for (Step s : {Step{"mcRacine/clipConnexion/mcConnexion", std::chrono::seconds(20)},
                   Step{"mcRacine/clipChoixTerminal/" + terminal, std::chrono::seconds(20)},
                   Step{"mcRacine/clipMode/mcModeConnecte", slow}, Step{"mcRacine/clipChoixSalle/BtnMultiRoom", slow}})
        if (!step(s)) return s.path;
    return "";
}

// Draws the stage as it stands, without processing events first, so wait for the wanted state
// beforehand. The same name overwrites the earlier picture.
QImage PanelSession::snapshot(const QString& name) {
    QImage screen = renderer_.render(app_->stage);
    screen.save(QDir(folder_).filePath(name + ".png"));
    return screen;
}

double PanelSession::brightness(const QImage& screen, const Element& element) {
    Rect r = element.globalBounds();
    double sum = 0;
    int count = 0;
    // Edges are cut to whole pixels and the far one is left out: a rectangle from x 10.6 to 20.4
    // reads columns 10 to 19. Parts beyond the right or bottom of the image are not counted.
    for (int y = int(r.y); y < int(r.bottom()) && y < screen.height(); ++y)
        for (int x = int(r.x); x < int(r.right()) && x < screen.width(); ++x, ++count) sum += qGray(screen.pixel(x, y));
    // With no pixel counted the result is 0, the same as for a black area.
    return count ? sum / count : 0;
}

} // namespace pupitre::test
