#include "messaging/mcListeEnteteMessage.h"

#include "messaging/mcCorpsMessage.h"
#include "platform/DocumentFlag.h"
#include "platform/display/RectElement.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"

#include <algorithm>
#include <cmath>

namespace pupitre {

using namespace display;

namespace {

constexpr double WindowShare = 0.38;

ServiceRequests::Request messageRequest(const char* command, const std::string& key = {}) {
    ServiceRequests::Request request;
    request.endpoint = "Message.php";
    request.command = command;
    request.base = ServiceRequests::Base::SiteDistant;
    if (!key.empty()) request.keys.emplace_back("KMessage", key);
    return request;
}

} // namespace

mcListeEnteteMessage::mcListeEnteteMessage(ScreenContext& app, double width, double height)
    : Element("ListeEnteteMessage"), app_(app) {
    lineWidth_ = std::floor(width * WindowShare);
    mcSwipe = add<RectElement>("mcSwipe", Rect{0, 0, lineWidth_, height}, Color{0x0F1620, 0.6});
    mcSwipe->setClipChildren(true);
    ListeEnteteMessage = mcSwipe->add<Element>("ListeEnteteMessage");
    const double readerX = lineWidth_ + ReaderGap;
    CorpsMessage = add<mcCorpsMessage>(app.platform.fonts(), width - readerX, height);
    CorpsMessage->setPosition(readerX, 0);

    scroll_.setTurning({.draw = [this](int risen) { ListeEnteteMessage->setY(-risen * lineStep()); }});
    app.platform.host().setGestureInput(true);
    ListeEnteteMessage->on(EventType::Swipe, [this](Event& e) { onSwipe(e); });
    getMessages();
}

mcEnteteMessage* mcListeEnteteMessage::curMessage() const { return static_cast<mcEnteteMessage*>(curMessage_.get()); }

void mcListeEnteteMessage::getMessages() {
    app_.requests.send(messageRequest("getDiffusesDetail"),
                       list_.latest([this](const ServiceAnswer& answer) { afficheEnteteMessage(answer); }));
}

// A failed request leaves the list empty, without a message; a `Msg` answer leads to sign-in.
void mcListeEnteteMessage::afficheEnteteMessage(const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = RootState::Connexion})) return;
    double y = 0;
    int id = 0;
    for (pugi::xml_node message : answer.root().children("Message")) {
        mcEnteteMessage::Fields fields;
        fields.ID = ++id;
        fields.KMessage = message.child_value("KMessage");
        fields.date = message.child_value("DMessage");
        fields.titre = message.child_value("Titre");
        fields.contenu = message.child_value("Contenu");
        fields.vu = DocumentFlag::isSet(message.child_value("Vu"));
        auto* line = ListeEnteteMessage->add<mcEnteteMessage>(app_.platform.fonts(), lineWidth_, fields);
        line->setPosition(0, y);
        line->onOpen = [this](mcEnteteMessage& opened) { afficheCorpsMessage(opened); };
        if (iEnteteHeight == 0) iEnteteHeight = line->height();
        y += iEnteteHeight + Gap;
        lines_.emplace_back(line);
    }
}

void mcListeEnteteMessage::select(mcEnteteMessage* line) {
    if (mcEnteteMessage* previous = curMessage()) previous->setOn(false);
    CorpsMessage->clear();
    curMessage_ = ElementRef(line);
    if (line) {
        line->setOn(true);
        CorpsMessage->show(line->ContenuMessage);
    }
    if (onSelection) onSelection();
}

void mcListeEnteteMessage::afficheCorpsMessage(mcEnteteMessage& line) {
    select(&line);
    marqueMessageLu();
}

// Sent at every opening, read before or not; its completion brings the status bar's count up
// to date, so it is not stale once the centre closes.
void mcListeEnteteMessage::marqueMessageLu() {
    if (mcEnteteMessage* line = curMessage())
        app_.requests.send(messageRequest("marquer", line->KMessage),
                           alive_.wrap([this](const ServiceAnswer& answer) { messagesChanged(answer); }));
}

void mcListeEnteteMessage::messagesChanged(const ServiceAnswer& answer) {
    if (!answer.ok || answer.hasMsg()) return;
    if (StatusBarView* bar = app_.navigation.statusBar()) bar->messagesChanged();
}

void mcListeEnteteMessage::supprCurMessage() {
    mcEnteteMessage* line = curMessage();
    if (!line) return;
    ElementRef ref(line);
    if (std::find(deleting_.begin(), deleting_.end(), ref) != deleting_.end()) return;
    deleting_.push_back(ref);
    app_.requests.send(messageRequest("supprimerDiffuse", line->KMessage),
                       alive_.wrap([this, ref](const ServiceAnswer& answer) {
                           std::erase(deleting_, ref);
                           messagesChanged(answer);
                           if (auto* deleted = static_cast<mcEnteteMessage*>(ref.get())) curMessageSupprime(*deleted, answer);
                       }));
}

// The line that was asked for goes (not whichever is selected when the answer comes); a
// refusal keeps it and says why; a failed request changes nothing. The selection and the reader
// are cleared only when they showed that line: a message the user opened meanwhile stays open,
// as the user has moved on to it.
void mcListeEnteteMessage::curMessageSupprime(mcEnteteMessage& line, const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = std::nullopt})) return;
    const int id = line.ID;
    const bool wasSelected = curMessage() == &line;
    line.removeFromParent();
    for (std::size_t later = std::size_t(id); later < lines_.size(); ++later)
        if (Element* next = lines_[later].get()) next->setY(next->y() - (iEnteteHeight + Gap));
    if (wasSelected) select(nullptr);
    else if (onSelection) onSelection();
}

// Scrolling, one line per swipe: upward while the container's bottom lies below the window's,
// downward while its top lies above the window's. A deletion leaves the container where it is.
int mcListeEnteteMessage::scrollPositions() const {
    Rect bounds = ListeEnteteMessage->localBounds();
    const double below = (bounds.empty() ? 0 : bounds.bottom()) - mcSwipe->rect().height;
    return 1 + (below > 0 ? int(std::ceil(below / lineStep() - 1e-9)) : 0);
}

void mcListeEnteteMessage::onSwipe(Event& swipe) {
    if (swipe.offsetY == 0) return;
    swipe.stopPropagation();
    scroll_.setPageCount(scrollPositions());
    scroll_.swiped(0, swipe.offsetY);
}

} // namespace pupitre
