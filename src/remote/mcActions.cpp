#include "remote/mcActions.h"

#include "engine/ActionKinds.h"
#include "engine/Behaviours.h"
#include "engine/CommandRecord.h"
#include "engine/Emetteur.h"
#include "engine/SequenceOrder.h"
#include "platform/DocumentFlag.h"
#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "remote/RemotePageOwner.h"
#include "remote/RemotePages.h"
#include "remote/affichageAction.h"
#include "remote/mcAction.h"
#include "shell/ScreenContext.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace pupitre {

using namespace display;
using F = CommandRecord;

namespace {

pugi::xml_node nthChild(pugi::xml_node record, const char* name, int n) {
    for (pugi::xml_node child : record.children(name))
        if (n-- == 0) return child;
    return {};
}

Sequence sequenceOf(pugi::xml_node record, int n) {
    pugi::xml_node container = nthChild(record, "Sequences", n);
    return container ? Sequence(container) : Sequence();
}

// The first repeat may follow the press at once; the repeat period is whole milliseconds and at
// least RepeatFloorMs, so that 0, an empty or a tiny value cannot flood a device.
int firstRepeatMs(const std::string& text) { return int(std::clamp(RemotePages::number(text), 0.0, 2147483647.0)); }
int repeatPeriodMs(const std::string& text) {
    return int(std::clamp(RemotePages::number(text), double(mcActions::RepeatFloorMs), 2147483647.0));
}

} // namespace

mcActions::mcActions(ScreenContext& app, RemotePageOwner& owner) : Element("mcActions"), app_(app), maTelco(&owner) {
    app.platform.host().setGestureInput(true);
    on(EventType::Swipe, [this](Event& gesture) {
        gesture.stopPropagation();
        onSwipe(gesture);
    });
}

mcActions::~mcActions() {
    stopWatchingRelease();
    if (Element* glow = glow_.get()) glow->removeFromParent();
}

mcAction* mcActions::element(long Kctn) const {
    auto it = elements_.find(Kctn);
    return it == elements_.end() ? nullptr : it->second;
}

mcAction* mcActions::pressedElement() const { return dynamic_cast<mcAction*>(app_.presses.pressed()); }

mcActions* mcActions::layerOf(mcAction& element) { return dynamic_cast<mcActions*>(element.parent()); }

// Building a page.

void mcActions::afficheActions(RemotePageOwner& owner) {
    maTelco = &owner;
    // The press of an element drawn before is let go: the page layout frees the engine.
    press_.release();
    removeAllChildren();
    elements_.clear();
    pugi::xml_node document = owner.lvMesActions ? owner.lvMesActions->document_element() : pugi::xml_node();
    ListActionsPage = RemotePages::actionsOfPage(document, owner.iCurPage());
    if (app_.terminal.PosManuelAction()) setPosition(0, 0);
    double scale = app_.terminal.ButtonScale();
    for (pugi::xml_node action : ListActionsPage->document_element().children("Action")) {
        auto* el = add<mcAction>(action.child_value("Kctn"), ListActionsPage, action);
        elements_[el->iElement] = el;
        placeElement(*el);
        el->setScale(scale, scale);
        affichageAction::chargeSkin(app_, *el, editMode);
        // Behaviour "0" is a picture that does nothing.
        if (el->recordField("Cmprtmnt") == Behaviours::Picture || editMode) continue;
        el->on(EventType::Press, [this, el](Event&) { mcActionPress(*el); });
        el->on(EventType::Release, [this](Event&) { mcActionRelease(); });
    }
}

void mcActions::placeElement(mcAction& element) const {
    if (app_.terminal.PosManuelAction()) {
        element.setPosition(RemotePages::number(element.recordField("PosX")), RemotePages::number(element.recordField("PosY")));
        return;
    }
    if (auto point = RemotePages::gridPoint(MatriceCourante, element.recordField("PsMtrc")))
        element.setPosition(point->first, point->second);
}

// Press, hold and release.

pugi::xml_node mcActions::equipmentOf(const std::string& KMateriel) const {
    if (!equipment_) return {};
    pugi::xml_node roomNode =
        equipment_->document_element().find_child_by_attribute("Salle", "KSll", app_.session.KSalle().c_str());
    return roomNode.find_child_by_attribute("Mtrl", "KMtrl", KMateriel.c_str());
}

void mcActions::mcActionPress(mcAction& element) {
    mcAction* previous = pressedElement();
    std::optional<Press> press = app_.presses.begin(element);
    if (!press) return;
    if (previous) previous->stopRepeat();
    press_ = std::move(*press);
    equipment_ = app_.session.monMateriel();
    EmetteurTelco = equipmentOf(element.KMateriel);
    element.buildCommand(EmetteurTelco);
    element.pressUnderWay = true;
    appliquerVibration(element);
    watchRelease();
    if (!DocumentFlag::isSet(F::field(element.Commande(), "PtRptr"))) {
        watchLongPress(element);
        return;
    }
    ElementRef alive(&element);
    std::string delay = F::field(element.Commande(), "PsvntRpt");
    // An application command acts once: the engine holds no command of its to send again.
    bool repeats = !isApplicationCommand(element.Commande());
    // The dispatch may turn the page, which removes this layer and the element.
    envoiCommande(element);
    if (alive && element.pressUnderWay && repeats) startRepeat(element, firstRepeatMs(delay), false);
}

void mcActions::startRepeat(mcAction& element, int ms, bool periodic) {
    ElementRef target(&element);
    element.bIntervalOn = periodic;
    element.intervalID = app_.platform.loop().startTimer(ms, periodic, alive_.wrap([this, target] {
        if (auto* el = dynamic_cast<mcAction*>(target.get())) repeterCommande(*el);
    }));
}

// Only a command under the state memory can be sent anyway; a plain action pays nothing more.
void mcActions::watchLongPress(mcAction& element) {
    endLongPress();
    pugi::xml_node record = element.Commande();
    if (!DocumentFlag::isSet(F::field(record, "EttMmrs")) || F::field(record, "Cmprtmnt") != Behaviours::Command) return;
    ElementRef target(&element);
    longPress_ = app_.platform.loop().singleShot(app_.terminal.AppuiLong(), alive_.wrap([this, target] {
        if (auto* el = dynamic_cast<mcAction*>(target.get())) longPressReached(*el);
    }));
}

// The finger is still down: the button brightens, and its release sends whatever the memory says.
void mcActions::longPressReached(mcAction& element) {
    Stage* s = stage();
    if (!element.pressUnderWay || !s || !s->pointerIsDown() || pressedElement() != &element) return;
    if (!app_.emetteur.stateMemoryWouldSkip(element.Commande())) return;
    longPressed_ = true;
    element.setAlpha(1);
    Rect bounds = element.globalBounds();
    auto* glow = s->add<RectElement>("SendAnyway", bounds, Color{0xFFFFFF, 0.35}, Color{0xFFFFFF, 0.9}, 3, 8);
    glow->setPointerTransparent(true);
    glow_ = ElementRef(glow);
}

void mcActions::endLongPress() {
    longPress_.stop();
    longPressed_ = false;
    if (Element* glow = glow_.get()) glow->removeFromParent();
    glow_ = ElementRef();
}

void mcActions::repeterCommande(mcAction& element) {
    Stage* s = stage();
    if (!s || !s->pointerIsDown()) {
        // The finger was lifted where no element heard it: the repeat ends as at a release.
        if (element.pressUnderWay) endPress(element);
        else element.stopRepeat();
        return;
    }
    app_.emetteur.envoiCommande();
    if (!element.bIntervalOn) startRepeat(element, repeatPeriodMs(F::field(element.Commande(), "FrqncRpt")), true);
}

void mcActions::mcActionRelease() {
    mcAction* pressed = pressedElement();
    // A release while a sequence of an earlier press still runs starts nothing again.
    if (!pressed || !pressed->pressUnderWay) return;
    // The pressed element may belong to another layer (another remote of the view).
    if (mcActions* layer = layerOf(*pressed)) layer->endPress(*pressed);
}

void mcActions::endPress(mcAction& pressed) {
    ScreenContext& app = app_;
    ElementRef self(this); // the dispatch may remove this layer, which ends its press
    pressed.pressUnderWay = false;
    std::string behaviour = F::field(pressed.Commande(), "Cmprtmnt");
    bool anyway = longPressed_;
    endLongPress();
    if (DocumentFlag::isSet(F::field(pressed.Commande(), "PtRptr"))) {
        pressed.stopRepeat();
    } else {
        if (anyway) app.emetteur.sendAnyway();
        envoiCommande(pressed);
    }
    // A sequence keeps the engine busy until the engine itself ends the press.
    if (behaviour != Behaviours::Sequence && self) press_.end();
}

void mcActions::stopAction() {
    mcAction* pressed = pressedElement();
    // Only a press still pending is ended: a sequence already under way runs on.
    if (!pressed || !pressed->pressUnderWay) return;
    pressed->pressUnderWay = false;
    pressed->stopRepeat();
    endLongPress();
    if (mcActions* layer = layerOf(*pressed)) layer->press_.end();
}

void mcActions::onSwipe(Event& gesture) {
    stopAction();
    maTelco->onSwipe(gesture);
}

void mcActions::appliquerVibration(const mcAction& element) {
    std::string kind = F::field(element.Commande(), "Vnc");
    if ((kind == ActionKinds::Standard && app_.terminal.VibreStandard()) ||
        (kind == ActionKinds::Advanced && app_.terminal.VibreAvancee()))
        app_.platform.host().playClickSound();
}

// A release that reaches the stage without an action element taking it (a lift over a part of
// the screen that does not listen) cancels the pending press, as a release on the background does.
void mcActions::watchRelease() {
    Stage* s = stage();
    if (!s || stageRelease_) return;
    stage_ = ElementRef(s);
    stageRelease_ = s->on(EventType::Release, alive_.wrap([this](Event&) {
        Stage* st = static_cast<Stage*>(stage_.get());
        // Releases that screens send themselves (the click flag) come while the finger is down.
        if (st && st->pointerIsDown()) return;
        stopWatchingRelease();
        stopAction();
    }));
}

void mcActions::stopWatchingRelease() {
    if (Element* s = stage_.get(); s && stageRelease_) s->off(stageRelease_);
    stageRelease_ = 0;
}

// Dispatch.

std::optional<int> mcActions::pageOfCommand(const std::string& code) {
    auto dash = code.find('-');
    if (dash == std::string::npos) return std::nullopt;
    auto next = code.find('-', dash + 1);
    auto number = RemotePages::integer(code.substr(dash + 1, next == std::string::npos ? std::string::npos : next - dash - 1));
    if (!number || *number < 1 || *number > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*number);
}

bool mcActions::isComponentName(const std::string& component) {
    if (component.empty()) return false;
    for (unsigned char c : component)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '/' && c != '$') return false;
    return true;
}

std::string mcActions::intentUri(const std::string& component) {
    return "intent:#Intent;"
           "action=android.intent.action.MAIN;"
           "category=android.intent.category.LAUNCHER;"
           "launchFlags=0x10000000;"
           "component=" +
           component + ";end";
}

bool mcActions::isApplicationCommand(pugi::xml_node record) {
    if (F::field(record, "Cmprtmnt") != Behaviours::PanelCommand) return false;
    std::string code = F::field(record, "Cd_IR");
    return F::startsWith(code, "QOR:PAGE-") || F::startsWith(code, "QOR:ACTIVITES") || F::startsWith(code, "QOR:APP-");
}

void mcActions::envoiCommande(mcAction& element) {
    Emetteur& engine = app_.emetteur;
    if (!app_.presses.serving()) return;
    pugi::xml_node record = element.Commande();
    std::string behaviour = F::field(record, "Cmprtmnt");
    std::string code = F::field(record, "Cd_IR");
    if (behaviour == Behaviours::Sequence) {
        startSequence(element, record);
    } else if (behaviour == Behaviours::PanelCommand && F::startsWith(code, "QOR:PAGE-")) {
        if (auto page = pageOfCommand(code)) maTelco->gotoPage(*page);
    } else if (behaviour == Behaviours::PanelCommand && F::startsWith(code, "QOR:ACTIVITES")) {
        maTelco->afficheActivites();
    } else if (behaviour == Behaviours::PanelCommand && F::startsWith(code, "QOR:APP-")) {
        std::string component = code.substr(std::string("QOR:APP-").size());
        // Only a component name: a ";" or "#" in it would add fields to the intent.
        if (!isComponentName(component) || !app_.platform.host().openIntentUri(intentUri(component)))
            engine.tellPanelFailure(FailureKind::NoApplication, F::field(record, "KMtrl"), "cannot open " + component);
    } else {
        press_.send(Sequence(record));
    }
}

void mcActions::startSequence(mcAction& element, pugi::xml_node record) {
    if (!DocumentFlag::isSet(F::field(record, "CplgAVD"))) {
        press_.walk(sequenceOf(record, 0), Sequence(), SequenceOrder::AudioVideoFirst);
        return;
    }
    int press = ++element.iNbPressed;
    if (press > 2) {
        // Nothing to start: the press ends here rather than leave the engine busy.
        press_.end();
        return;
    }
    press_.walk(sequenceOf(record, 0), sequenceOf(record, press), F::field(record, press == 1 ? "App1DmPrms" : "App2DmPrms"));
}

} // namespace pupitre
