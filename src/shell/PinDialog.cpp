/*
 * Takes a PIN on a keypad and hands it to the editing lock, which alone decides whether it is
 * right. The constructor only adds the backdrop and asks for the background skin; the texts and
 * keys are built in layout, once that skin reports that it loaded or failed. Taps then edit
 * digits_, and confirm passes them to the lock, whose outcome closes the dialog, shows an error or
 * starts a countdown. While the countdown timer is active the digit, Clear and OK keys do nothing,
 * but Cancel and Escape still reach the lock.
 */
#include "shell/PinDialog.h"

#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/Application.h"
#include "shell/EditingLock.h"
#include "shell/SkinnedButton.h"
#include "shell/TextFieldOptions.h"

#include <algorithm>

namespace pupitre {

using namespace display;

namespace {

constexpr Color Backdrop{0x000000, 0.75};
constexpr double Gap = 10;
constexpr double DimmedKeys = 0.35;
// The keys are the skin's room buttons, a little smaller so that the keypad fits the dialog.
constexpr const char* KeySkin = "mcBtnSalle";
constexpr const char* DigitOrder = "123456789";

// Fills the first "%1" only: "Wait %1 s" with "30" gives "Wait 30 s". A text without the mark
// comes back unchanged.
std::string replaced(std::string text, const std::string& value) {
    if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

} // namespace

PinDialog::PinDialog(Application& app, EditingLock& lock) : Element("mcCodeVerrou"), app_(app), lock_(lock) {
    // Nothing under the dialog takes a touch while it is open; Escape is its "Annuler".
    setOnEscape([this] { lock_.cancelled(); });
    add<RectElement>("mcFond", Rect{0, 0, Stage::Width, Stage::Height}, Backdrop);
    background_ = add<mcBoutonInterface>(app_);
    background_->setName("mcClipSkinFond");
    // background_ is set before this request because finChargement recognises the notice by
    // comparing the element with it.
    background_->chargeSkin("mcFondDialog", {.captions = {app_.globals.getMsg("fTxtCodeVerrou")}, .notify = this});
}

PinDialog::~PinDialog() = default;

// A failed load arrives here too, so the keypad appears even without its picture. laidOut_ keeps a
// second notice from adding all the keys again.
void PinDialog::finChargement(mcBoutonInterface& element) {
    if (&element != background_ || laidOut_) return;
    laidOut_ = true;
    layout();
}

void PinDialog::layout() {
    // A picture that is small or did not load still leaves a dialog of at least 460 by 460 to lay
    // the keys in.
    double w = std::max(background_->getWidth(), 460.0), h = std::max(background_->getHeight(), 460.0);
    background_->setPosition((Stage::Width - w) / 2, (Stage::Height - h) / 2);
    double left = background_->x() + background_->getPadG(), top = background_->y() + std::max(background_->getPadH(), 40.0) + 4;
    double inner = w - background_->getPadG() - background_->getPadD();

    dots_ = centredLine("TxtCode", 34, 0xFFFFFF, Rect{left, top, inner, 44});
    message_ = centredLine("TxtMessage", 16, 0xFFD27A, Rect{left, top + 48, inner, 24});

    for (char d : std::string(DigitOrder) + "0") {
        std::string digit(1, d);
        keys_.push_back(addButton(app_, *this,
                                  {.name = "BtnChiffre" + digit,
                                   .skin = KeySkin,
                                   .captions = {digit},
                                   .tap = [this, d] { typeDigit(d); }}));
    }
    keys_.push_back(addButton(app_, *this,
                              {.name = "BtnEffacer",
                               .skin = KeySkin,
                               .captions = {app_.globals.getMsg("fTxtEffacer")},
                               .tap = [this] { clearDigits(); }}));
    keys_.push_back(addButton(app_, *this,
                              {.name = "BtnValider",
                               .skin = KeySkin,
                               .captions = {app_.globals.getMsg("fTxtValider")},
                               .tap = [this] { confirm(); }}));

    // Three columns: 1–9, then Clear, 0, OK; the keys shrink to fit what is left of the dialog.
    double cancelHeight = 44;
    // Height left for four rows of keys: from 80 below top, under the two text lines, down to the
    // bottom padding and the strip kept for Cancel. With h = 460, no bottom padding and top 44
    // below the dialog's edge, that is 460 - 44 - 124 = 292.
    double room = background_->y() + h - background_->getPadB() - cancelHeight - (top + 80);
    double kw = keys_[0]->getWidth(), kh = keys_[0]->getHeight();
    // The tighter of width and height decides, and keys are never enlarged. For keys of 100 by 80
    // with inner = 460 and room = 292, width allows 440 / 300 = 1.47 and height 262 / 320 = 0.82,
    // so the scale is 0.82.
    double scale = std::min({1.0, (inner - 2 * Gap) / (3 * kw), (room - 3 * Gap) / (4 * kh)});
    double x0 = left + (inner - (3 * kw * scale + 2 * Gap)) / 2, y0 = top + 80;
    // keys_ is in creation order, with 0 at index 9, Clear at 10 and OK at 11, so the last row has
    // to swap the first two. Adding a key in another order above breaks this table.
    const int order[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11};
    for (int i = 0; i < 12; ++i) {
        SkinnedButton* b = keys_[std::size_t(order[i])];
        b->setScale(scale, scale);
        // Column is i % 3 and row is i / 3: i = 10 gives column 1, row 3, which puts the 0 right
        // under the 8.
        b->setPosition(x0 + (i % 3) * (kw * scale + Gap), y0 + (i / 3) * (kh * scale + Gap));
    }

    // Cancel stays out of keys_, so it is neither scaled with the keypad nor dimmed during a
    // lockout.
    auto* cancel = addButton(app_, *this,
                             {.name = "BtnAnnuler",
                              .skin = "mcBtnConfigurer",
                              .captions = {app_.globals.getMsg("fTxtAnnuler")},
                              .tap = [this] { lock_.cancelled(); }});
    cancel->setPosition(background_->x() + 16, background_->y() + h - 18 - cancel->getHeight());

    showDots();
    // A lockout may already be running when the dialog opens; the countdown then starts at once
    // instead of the prompt.
    if (lock_.lockoutSecondsLeft() > 0) showLockout();
    else say(app_.globals.getMsg("fTxtCodeDemande"));
}

TextField* PinDialog::centredLine(const char* name, double size, std::uint32_t colour, Rect place) {
    return addTextField(*this, {.name = name,
                                .format = {.size = size, .color = colour, .align = Align::Center},
                                .x = place.x,
                                .y = place.y,
                                .width = place.width,
                                .height = place.height});
}

void PinDialog::typeDigit(char digit) {
    // Digits beyond MaxDigits are dropped without a message.
    if (keysWaiting() || digits_.size() >= EditingLock::MaxDigits) return;
    digits_ += digit;
    // Puts the prompt back, replacing a wrong-PIN message as soon as a new try begins.
    say(app_.globals.getMsg("fTxtCodeDemande"));
    showDots();
}

void PinDialog::clearDigits() {
    if (keysWaiting()) return;
    digits_.clear();
    showDots();
}

void PinDialog::confirm() {
    if (keysWaiting() || digits_.empty()) return;
    std::string pin = std::move(digits_);
    // A moved-from string has an unspecified value, so it must be cleared before showDots counts
    // it again.
    digits_.clear();
    EditingLock::Outcome outcome = lock_.tryPin(pin);
    std::fill(pin.begin(), pin.end(), '\0');
    if (outcome == EditingLock::Outcome::Right) {
        lock_.granted(); // removes this dialog: nothing may follow
        return;
    }
    showDots();
    if (outcome == EditingLock::Outcome::LockedOut) showLockout();
    else say(app_.globals.getMsg("fTxtCodeFaux"));
}

void PinDialog::showDots() {
    if (!dots_) return;
    // A filled dot for each digit typed, hollow ones for the least a PIN has left to type.
    std::string text;
    // At least MinDigits marks are drawn: if that were 4, two typed digits would show two filled
    // and two hollow dots, and six would show six filled ones.
    std::size_t shown = std::max(digits_.size(), EditingLock::MinDigits);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i) text += "  ";
        text += i < digits_.size() ? "\u25CF" : "\u25CB";
    }
    dots_->setTextContent(text);
}

void PinDialog::say(const std::string& text) {
    if (message_) message_->setTextContent(text);
}

// The keys dim and the message counts down the seconds until they take PINs again.
void PinDialog::showLockout() {
    auto update = [this] {
        int left = lock_.lockoutSecondsLeft();
        if (left > 0) {
            say(replaced(app_.globals.getMsg("fTxtVerrouAttente"), std::to_string(left)));
            return;
        }
        countdown_.stop();
        setKeysActive(true);
        say(app_.globals.getMsg("fTxtCodeDemande"));
    };
    setKeysActive(false);
    countdown_ = app_.platform.loop().repeating(1000, update);
    // Shows the seconds at once rather than after the first tick. It must follow the assignment of
    // countdown_, because update stops that timer if the lockout is already over.
    update();
}

// A key tapped during the countdown stays dimmed (its release undimmed it) and does nothing.
bool PinDialog::keysWaiting() {
    if (!countdown_.active()) return false;
    setKeysActive(false);
    return true;
}

void PinDialog::setKeysActive(bool active) {
    // Only the look changes: a dimmed key still gets its taps, and keysWaiting is what turns them
    // away.
    for (SkinnedButton* b : keys_) b->setAlpha(active ? 1 : DimmedKeys);
}

} // namespace pupitre
