#include "shell/FailureNotice.h"

#include "engine/Emetteur.h"
#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Application.h"
#include "shell/TextFieldOptions.h"
#include "shell/mcRacine.h"

#include <algorithm>

namespace pupitre {

using namespace display;

namespace {

// A row of its own under the status bar's counter, the banner's lowest: it ends left of the
// home button and reaches under the menu bars (coordinates of the bar).
constexpr double LineX = -265, LineY = 76, LineWidth = 572, LineHeight = 22;
constexpr double OutlineWidth = 4, OutlineMargin = 3;

} // namespace

FailureNotice::FailureNotice(Application& app) : app_(app) {}

const char* FailureNotice::reasonKey(FailureKind kind) {
    switch (kind) {
    case FailureKind::Refused: return "MsgEchecRefus";
    case FailureKind::ErrorStatus: return "MsgEchecStatut";
    case FailureKind::NoAnswer: return "MsgEchecSilence";
    case FailureKind::Unreachable: return "MsgEchecInjoignable";
    case FailureKind::StillBusy: return "MsgEchecOccupe";
    case FailureKind::GatewayRefused: return "MsgEchecPasserelle";
    case FailureKind::NoApplication: return "MsgEchecApplication";
    case FailureKind::Replaced: break;
    }
    return "";
}

// The equipment's own name in the member's equipment document, else its category, else the
// catalogue's word for a command.
std::string FailureNotice::equipmentLabel(const std::string& KMtrl) const {
    const Globals& g = app_.globals;
    if (g.monMateriel() && !KMtrl.empty()) {
        pugi::xml_node root = g.monMateriel()->document_element();
        pugi::xml_node mtrl =
            root.find_child_by_attribute("Salle", "KSll", g.KSalle().c_str()).find_child_by_attribute("Mtrl", "KMtrl", KMtrl.c_str());
        // An equipment of another room (a sequence may reach it) is named all the same.
        for (pugi::xml_node roomNode = root.child("Salle"); !mtrl && roomNode; roomNode = roomNode.next_sibling("Salle"))
            mtrl = roomNode.find_child_by_attribute("Mtrl", "KMtrl", KMtrl.c_str());
        for (const char* field : {"LMtrl", "LCtgr"})
            if (std::string label = mtrl.child_value(field); !label.empty()) return label;
    }
    return g.getMsg("MsgEchecMateriel");
}

std::string FailureNotice::lineOf(FailureKind kind, const std::string& KMtrl) const {
    return equipmentLabel(KMtrl) + " : " + app_.globals.getMsg(reasonKey(kind));
}

void FailureNotice::failed(const EngineFailure& failure) {
    if (failure.kind == FailureKind::Replaced) return;
    if (failure.inWalk) {
        // Counted; told once the walk is over, which goes on meanwhile.
        if (walkPress_ != failure.press) {
            walkPress_ = failure.press;
            walkFailures_.clear();
            std::uint64_t press = failure.press;
            app_.emetteur.whenIdle(alive_.wrap([this, press] { walkEnded(press); }));
        }
        walkFailures_.push_back(failure);
        return;
    }
    Told told{failure.press, failure.kind, failure.KMtrl};
    if (!told_.empty() && told_.front().press != failure.press) told_.clear();
    // A held action failing at each repeat, or the same failure told twice: once is enough.
    if (std::find(told_.begin(), told_.end(), told) != told_.end()) return;
    told_.push_back(told);
    show(lineOf(failure.kind, failure.KMtrl), failure.press);
    outlinePressed(failure.press);
}

void FailureNotice::walkEnded(std::uint64_t press) {
    if (press != walkPress_) return;
    std::vector<EngineFailure> failures;
    failures.swap(walkFailures_);
    walkPress_ = 0;
    if (failures.empty()) return;
    if (failures.size() == 1) {
        show(lineOf(failures.front().kind, failures.front().KMtrl), press);
    } else {
        std::string text = app_.globals.getMsg("MsgEchecCommandes");
        if (auto at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(failures.size()));
        show(text, press);
    }
    outlinePressed(press);
}

void FailureNotice::say(const std::string& text) { show(text, app_.emetteur.pressSerial()); }

display::Element* FailureNotice::line() {
    if (Element* field = line_.get()) return field;
    Element* bar = app_.root ? app_.root->clipTimerMessages.get() : nullptr;
    if (!bar) return nullptr;
    auto* field = addTextField(*bar, {.name = "txtNotice",
                                      .format = {.size = 15, .color = 0xFF8A80, .align = Align::Right, .bold = true},
                                      .x = LineX,
                                      .y = LineY,
                                      .width = LineWidth,
                                      .height = LineHeight,
                                      .passive = true});
    field->setShrinkToFit(true);
    line_ = ElementRef(field);
    return field;
}

void FailureNotice::show(const std::string& text, std::uint64_t press) {
    text_ = text;
    shownPress_ = press;
    shownScreen_ = app_.navigation.ModuleCourant().get();
    if (auto* field = dynamic_cast<TextField*>(line())) {
        field->setTextContent(text);
        field->setVisible(true);
    }
    Loop& loop = app_.platform.loop();
    expiry_ = loop.singleShot(ShowMs, alive_.wrap([this] { clear(); }));
    watch_ = loop.repeating(WatchMs, alive_.wrap([this] { watch(); }));
}

// A later press that ended without a failure, or another front screen, ends the line.
void FailureNotice::watch() {
    Emetteur& engine = app_.emetteur;
    bool laterPressDone = engine.pressSerial() > shownPress_ && engine.available() && walkPress_ != engine.pressSerial();
    if (laterPressDone || app_.navigation.ModuleCourant().get() != shownScreen_) clear();
}

void FailureNotice::clear() {
    text_.clear();
    expiry_.stop();
    watch_.stop();
    if (Element* field = line_.get()) field->setVisible(false);
    outlineTimer_.stop();
    if (Element* outline = outline_.get()) outline->removeFromParent();
    outline_ = ElementRef();
}

// The button of the press that failed, while it is still the pressed one and on screen.
void FailureNotice::outlinePressed(std::uint64_t press) {
    if (Element* outline = outline_.get()) outline->removeFromParent();
    outline_ = ElementRef();
    Element* pressed = app_.presses.pressed();
    if (!pressed || press != app_.emetteur.pressSerial() || !pressed->stage()) return;
    Rect bounds = pressed->globalBounds();
    if (bounds.width <= 0 || bounds.height <= 0) return;
    Rect frame{bounds.x - OutlineMargin, bounds.y - OutlineMargin, bounds.width + 2 * OutlineMargin,
               bounds.height + 2 * OutlineMargin};
    // Among the screens, under the message box and whatever covers the whole stage (the screen
    // saver's curtain).
    mcRacine* root = app_.root;
    Element& host = root ? static_cast<Element&>(*root) : static_cast<Element&>(app_.stage);
    Point corner = host.globalToLocal(Point{frame.x, frame.y});
    auto rect = std::make_unique<RectElement>("NoticeOutline", Rect{corner.x, corner.y, frame.width, frame.height},
                                              std::nullopt, Color{Red, 1}, OutlineWidth, 8);
    rect->setPointerTransparent(true);
    Element* outline = root ? root->addBelowMessage(std::move(rect)) : app_.stage.addChild(std::move(rect));
    outline_ = ElementRef(outline);
    outlineTimer_ = app_.platform.loop().singleShot(OutlineMs, alive_.wrap([this] {
        if (Element* o = outline_.get()) o->removeFromParent();
        outline_ = ElementRef();
    }));
}

} // namespace pupitre
