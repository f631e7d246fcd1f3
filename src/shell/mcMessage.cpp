/*
 * Shows one message at a time over the whole screen, either timed or as a question with two
 * choices. afficherMessage resets the box, lays it out and starts the timer; ask builds on it by
 * adding the answer callback and the two buttons. A message ends through tick, choose or
 * masquerMessage, and the first two go through masquerMessage before they call out, so that what
 * they call can open a new message at once.
 */
#include "shell/mcMessage.h"

#include "platform/display/RectElement.h"
#include "platform/display/TextField.h"
#include "shell/TextFieldOptions.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;

namespace {
constexpr double MessageTextSize = 26;
constexpr double TextPadding = 28;
// The pair takes 220 + 40 + 220 = 480 of the width.
constexpr double ChoiceWidth = 220, ChoiceHeight = 56, ChoiceGap = 40, ChoiceTextSize = 22;
constexpr std::uint32_t ConfirmColour = 0xC0392B, CancelColour = 0x2A3A4E, ChoiceBorder = 0xE8ECF1;
} // namespace

// The children are added from back to front: the full-screen backdrop, the band, the text, then
// the buttons, which have to lie above the backdrop to receive their taps.
mcMessage::mcMessage(Loop& loop, const Fonts& fonts, GotoState gotoState)
    : Element("MessageUtilisateur"), loop_(loop), fonts_(fonts), gotoState_(std::move(gotoState)) {
    mcFond_ = add<RectElement>("mcFond", Rect{}, Color{0x000000, 0.72});
    mcFondTexte_ = add<RectElement>("mcFondTexte", Rect{}, Color{0x1C2430, 0.96});
    // The text stands in the middle of its band, whatever its lines.
    TxtAction_ = addTextField(*this, {.name = "TxtAction",
                                      .format = {.size = MessageTextSize,
                                                 .color = 0xFFFFFF,
                                                 .align = Align::Center,
                                                 .valign = VAlign::Middle},
                                      .multiline = true,
                                      .passive = true});
    // While shown the box takes every press and release; they do nothing.
    for (auto type : {EventType::Press, EventType::Release, EventType::Swipe})
        mcFond_->on(type, [](Event& e) { e.stopPropagation(); });
    BtnConfirmer_ = makeChoice("BtnConfirmer", true);
    BtnAnnuler_ = makeChoice("BtnAnnuler", false);
    // Keys typed while a message is shown do not reach the screen behind it.
    setBlocksKeys(true);
    setVisible(false);
}

// Both buttons are made once and used again for later questions; ask fills in their labels. The
// element tree owns the button, and the returned pointer only refers to it.
Element* mcMessage::makeChoice(const char* name, bool confirming) {
    auto* button = add<Element>(name);
    button->add<RectElement>("fond", Rect{0, 0, ChoiceWidth, ChoiceHeight},
                             Color{confirming ? ConfirmColour : CancelColour, 1}, Color{ChoiceBorder, 0.8}, 1.5, 12);
    addTextField(*button, {.name = "txtChoix",
                           .format = {.size = ChoiceTextSize,
                                      .color = 0xFFFFFF,
                                      .align = Align::Center,
                                      .valign = VAlign::Middle},
                           .width = ChoiceWidth,
                           .height = ChoiceHeight,
                           .passive = true});
    button->on(EventType::Press, [button](Event& e) {
        button->setAlpha(0.5);
        e.stopPropagation();
    });
    button->on(EventType::Release, [this, button, confirming](Event& e) {
        e.stopPropagation();
        // Restored before choose, which hides the box: the button would otherwise still be dimmed
        // at the next question.
        button->setAlpha(1);
        choose(confirming);
    });
    button->setVisible(false);
    return button;
}

// Needs Message_ to be set. With a measured height of 100 the band is 100 + 2 * 28 = 156 high, and
// on a screen 800 high it starts at 322.
void mcMessage::layout() {
    const double w = specificDevice::iWidthDevice, h = specificDevice::iHeightDevice;
    mcFond_->setRect({0, 0, w, h});
    pupitre::TextSize measured = fonts_.measure(Message_, TxtAction_->format().font, MessageTextSize, 0, w - 2 * TextPadding);
    // The minimum of 26 * 1.3 = 33.8 keeps the band one line high for an empty text.
    double textHeight = std::max(measured.height, MessageTextSize * 1.3) + 2 * TextPadding;
    TxtAction_->setSize(w, textHeight);
    TxtAction_->setPosition(0, (h - textHeight) / 2);
    TxtAction_->setTextContent(Message_);
    mcFondTexte_->setRect({0, 0, w, textHeight});
    mcFondTexte_->setPosition(0, TxtAction_->y());
}

// A new message replaces the current one completely, including a pending question, whose answer is
// dropped uncalled.
void mcMessage::afficherMessage(const std::string& text, bool stay, std::optional<RootState> target, int durationMs) {
    answer_ = nullptr;
    BtnConfirmer_->setVisible(false);
    BtnAnnuler_->setVisible(false);
    setOnEscape(nullptr);
    Message_ = text;
    ResteAffiche_ = stay;
    Etiquette_ = target;
    TempsAffichage_ = durationMs;
    if (parent()) parent()->bringToFront(this);
    // After Message_ is set, because layout measures it.
    layout();
    shown_ = true;
    setVisible(true);
    timer_ = loop_.repeating(TempsAffichage_, [this] { tick(); });
}

// afficherMessage must run first: it clears the answer, hides the buttons and removes the Escape
// handler, all of which are set again below.
void mcMessage::ask(const std::string& question, const std::string& confirm, const std::string& cancel,
                        Answer answer) {
    afficherMessage(question, true);
    answer_ = std::move(answer);
    static_cast<TextField*>(BtnConfirmer_->getChildByName("txtChoix"))->setTextContent(confirm);
    static_cast<TextField*>(BtnAnnuler_->getChildByName("txtChoix"))->setTextContent(cancel);
    // Uses the position and height that layout has just given the text.
    layoutChoices();
    BtnConfirmer_->setVisible(true);
    BtnAnnuler_->setVisible(true);
    setOnEscape([this] { choose(false); });
}

// The two choices side by side under the question's band, the cancelling one on the right.
void mcMessage::layoutChoices() {
    const double w = specificDevice::iWidthDevice;
    const double y = TxtAction_->y() + TxtAction_->fieldHeight() + ChoiceGap / 2;
    // On a screen 1024 wide the confirming button starts at 272 and the cancelling one at 532,
    // with a gap of 40 between them.
    BtnConfirmer_->setPosition(w / 2 - ChoiceGap / 2 - ChoiceWidth, y);
    BtnAnnuler_->setPosition(w / 2 + ChoiceGap / 2, y);
}

void mcMessage::choose(bool confirmed) {
    if (!answer_) return;
    // Taken out first because masquerMessage clears answer_. With answer_ then empty, a second tap
    // or Escape finds nothing to answer.
    Answer answer = std::move(answer_);
    masquerMessage();
    answer(confirmed);
}

void mcMessage::tick() {
    // The timer also runs for a message that stays; its ticks just end here.
    if (ResteAffiche_) return;
    // Hidden before the state change, so a message that the new state shows at once survives.
    std::optional<RootState> target = Etiquette_;
    masquerMessage();
    if (target && gotoState_) gotoState_(*target);
}

// Puts the fields back to their defaults and calls neither the answer nor gotoState_, so callers
// copy what they still need beforehand.
void mcMessage::masquerMessage() {
    timer_.stop();
    answer_ = nullptr;
    BtnConfirmer_->setVisible(false);
    BtnAnnuler_->setVisible(false);
    setOnEscape(nullptr);
    Message_.clear();
    ResteAffiche_ = false;
    Etiquette_.reset();
    TempsAffichage_ = 5000;
    shown_ = false;
    setVisible(false);
}

} // namespace pupitre
