#include "shell/mcTimerMessage.h"

#include "platform/DocumentFlag.h"
#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/AnswerTriage.h"
#include "shell/Application.h"
#include "shell/SkinEntry.h"
#include "shell/StatusBarTexts.h"
#include "shell/TextFieldOptions.h"
#include "shell/mcBoutonInterface.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

namespace pupitre {

using namespace display;

namespace {

constexpr double RowHeight = 26;
constexpr double RightInset = 10;
constexpr double CounterX = 170, CounterY = 34, CounterWidth = 138, CounterHeight = 30;
constexpr std::uint32_t DefaultAccent = 0x35C2F0;

TextField* textField(Element& bar, const char* name, double x, double y, double width, Align align, std::uint32_t colour) {
    return addTextField(bar, {.name = name,
                              .format = {.size = 17, .color = colour, .align = align},
                              .x = x,
                              .y = y,
                              .width = width,
                              .height = RowHeight,
                              .passive = true});
}

} // namespace

mcTimerMessage::mcTimerMessage(Application& app) : Element("clipTimerMessages"), app_(app) {
    txtDateHeure = textField(*this, "txtDateHeure", 0, 0, Width - RightInset, Align::Right, 0xE8ECF1);
    txtSalle = textField(*this, "txtSalle", 0, CounterY + 2, CounterX - 8, Align::Left, 0x9AD8F0);
    txtSalle->setVisible(false);

    clipCompteurMessage = add<Element>("clipCompteurMessage");
    clipCompteurMessage->setPosition(CounterX, CounterY);
    counterBackground_ = clipCompteurMessage->add<RectElement>("fond", Rect{0, 0, CounterWidth, CounterHeight},
                                                          Color{0x1C2A3A, 0.9}, Color{0x35C2F0, 1}, 1.5, 15);
    txtCompteurMessage = textField(*clipCompteurMessage, "txtCompteurMessage", 0, 3, CounterWidth, Align::Center, 0xFFFFFF);
    clipCompteurMessage->setVisible(false);
    clipCompteurMessage->on(EventType::Press, Globals::boutonMouseDown);
    clipCompteurMessage->on(EventType::Release, [this](Event& e) {
        Globals::boutonMouseUp(e);
        openMessageCentre();
    });

    iCompteurAccueil = int(app.globals.CompteurAccueil());
    // What is known is drawn as soon as the bar shows, not at its first tick.
    on(EventType::Added, [this](Event& e) {
        if (e.target != this) return;
        applySkinColours();
        showDateTime();
        showRoom();
    });
    // Leaving the screen ends the bar's work, and the centre it opened goes with it.
    on(EventType::Removed, [this](Event& e) {
        if (e.target != this) return;
        removeTimer();
        closeMessageCentre();
    });
    setIntervalTimer(app.settings.firstMessagePollMs);
}

mcTimerMessage::~mcTimerMessage() = default;

void mcTimerMessage::setIntervalTimer(int ms) {
    period_ = ms;
    tick_ = app_.platform.loop().repeating(ms, alive_.wrap([this] { tick(); }));
}

void mcTimerMessage::removeTimer() { tick_.stop(); }

// The root writes the room before it changes the front screen: the visibility, which depends
// on that screen, follows once the change is done.
void mcTimerMessage::setTxtSalle(const std::string& text) {
    txtSalle->setTextContent(text);
    app_.platform.loop().post(alive_.wrap([this] { showRoom(); }));
}

// A message was read or deleted: the count is asked again now rather than at the next poll.
void mcTimerMessage::messagesChanged() { poll(); }

// The skin's accent (the home button's selected caption colour) for the pill and the room.
void mcTimerMessage::applySkinColours() {
    pugi::xml_node entry = SkinEntry::of(app_.globals.skinXML(), "mcBtnAccueil").child("texte1");
    std::string accentText = entry.attribute("colorON").value();
    std::uint32_t accent = accentText.empty() ? DefaultAccent : mcBoutonInterface::parseColour(accentText);
    counterBackground_->setStroke(Color{accent, 1}, 1.5);
    TextFormat format = txtSalle->format();
    format.color = accent;
    txtSalle->setFormat(format);
}

void mcTimerMessage::tick() {
    if (bPremierAppel || iCptAppel == iAppelSuivant) poll();
    ++iCptAppel;
    showDateTime();
    showRoom();
    idleReturn();
}

// Always the service, also in local mode: only it knows the messages.
void mcTimerMessage::poll() {
    iCptAppel = 0;
    bPremierAppel = false;
    ServiceRequests::Request request;
    request.endpoint = "Message.php";
    request.command = "getDiffuses";
    request.base = ServiceRequests::Base::SiteDistant;
    app_.requests.send(request, poll_.latest([this](const ServiceAnswer& answer) {
        if (answer.ok) pollAnswer(answer);
        else pollFailed();
    }));
}

void mcTimerMessage::pollAnswer(const ServiceAnswer& answer) {
    mcMessage& box = *app_.root->MessageUtilisateur;
    // A question waits for the user's choice: only plain messages give way to the poll.
    if (box.estAffiche() && !box.asksQuestion()) box.masquerMessage();
    // A `Msg` answer ends the bar's work: its message, then sign-in.
    if (answer.hasMsg()) removeTimer();
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = RootState::Connexion})) return;
    setCounter(StatusBarTexts::counter(answer.root()));
    iAppelSuivant = app_.globals.getMsgDelai();
    // While the centre is open the bar keeps its slower pace until the centre closes.
    setIntervalTimer(messageCentre ? app_.settings.messageCentreTickMs : AnswerPeriodMs);
}

// Nothing changes, except that a first poll that never got an answer stays due: without an
// answer there is no drawn delay to wait for, and the count would never come.
void mcTimerMessage::pollFailed() {
    if (iAppelSuivant == 0) bPremierAppel = true;
}

void mcTimerMessage::showDateTime() {
    const Globals& g = app_.globals;
    auto text = StatusBarTexts::dateTime(app_.platform.loop().localTime(), DocumentFlag::isSet(g.AfficherDate()),
                                          DocumentFlag::isSet(g.AfficherHeure()));
    if (text) txtDateHeure->setTextContent(*text);
}

void mcTimerMessage::showRoom() {
    const Globals& g = app_.globals;
    txtSalle->setTextContent(g.LSalle());
    bool multiRemoteInFront = app_.navigation.inFront(app_.navigation.multiRemote());
    txtSalle->setVisible(g.AfficherSalle() && (g.bRoomLocked() || multiRemoteInFront));
}

// The pointer's position is the sign of activity: unchanged for the whole delay (counted only
// away from the home screen), the panel goes home.
void mcTimerMessage::idleReturn() {
    Globals& g = app_.globals;
    Point pointer = app_.stage.pointerPosition();
    if (!iMouse || iMouse->x != pointer.x || iMouse->y != pointer.y) {
        iMouse = pointer;
        iCompteurAccueil = int(g.CompteurAccueil());
        return;
    }
    if (g.CompteurAccueil() == -1) return;
    bool homeInFront = app_.navigation.inFront(app_.navigation.homeScreen());
    if (iCompteurAccueil > 0 && !homeInFront) {
        --iCompteurAccueil;
    } else if (iCompteurAccueil == 0) {
        iCompteurAccueil = -1;
        app_.root->gotoAccueil();
    }
}

void mcTimerMessage::setCounter(const std::string& text) {
    txtCompteurMessage->setTextContent(text);
    // An empty counter is not drawn and opens nothing.
    clipCompteurMessage->setVisible(!text.empty());
}

void mcTimerMessage::openMessageCentre() {
    if (txtCompteurMessage->textContent().empty() || messageCentre) return;
    mcRacine& root = *app_.root;
    std::unique_ptr<Element> screen = app_.makeScreen(ScreenKey::MessageCentre);
    if (!screen) return;
    // Above every screen, beneath the message box, which stays on top whenever it shows.
    Element* centre = root.addBelowMessage(std::move(screen));
    centre->setPosition(0, 0);
    messageCentre = ElementRef(centre);
    Navigation::whenClosed(*centre, alive_.wrap([this] { messageCentreClosed(); }));
    setIntervalTimer(app_.settings.messageCentreTickMs);
}

// The next tick polls at once, so the count shows what was just read or deleted.
void mcTimerMessage::messageCentreClosed() {
    messageCentre = ElementRef();
    bPremierAppel = true;
}

void mcTimerMessage::closeMessageCentre() {
    if (Element* centre = messageCentre.get()) app_.navigation.close(*centre);
}

} // namespace pupitre
