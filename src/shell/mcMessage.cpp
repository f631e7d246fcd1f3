#include "shell/mcMessage.h"

#include "platform/display/RectElement.h"
#include "platform/display/TextField.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;

namespace {
constexpr double MessageTextSize = 26;
constexpr double TextPadding = 28;
} // namespace

mcMessage::mcMessage(Loop& loop, const Fonts& fonts, GotoState gotoState)
    : Element("MessageUtilisateur"), loop_(loop), fonts_(fonts), gotoState_(std::move(gotoState)) {
    mcFond_ = add<RectElement>("mcFond", Rect{}, Color{0x000000, 0.72});
    mcFondTexte_ = add<RectElement>("mcFondTexte", Rect{}, Color{0x1C2430, 0.96});
    TxtAction_ = add<TextField>("TxtAction");
    TextFormat format;
    format.size = MessageTextSize;
    format.color = 0xFFFFFF;
    format.align = Align::Center;
    format.valign = VAlign::Middle; // the text in the middle of its band, whatever its lines
    TxtAction_->setFormat(format);
    TxtAction_->setMultiline(true);
    TxtAction_->setPointerTransparent(true);
    // While shown the box takes every press and release; they do nothing.
    for (auto type : {EventType::Press, EventType::Release, EventType::Swipe})
        mcFond_->on(type, [](Event& e) { e.stopPropagation(); });
    // Keys typed while a message is shown do not reach the screen behind it.
    setBlocksKeys(true);
    setVisible(false);
}

void mcMessage::layout() {
    const double w = specificDevice::iWidthDevice, h = specificDevice::iHeightDevice;
    mcFond_->setRect({0, 0, w, h});
    pupitre::TextSize measured = fonts_.measure(Message_, TxtAction_->format().font, MessageTextSize, 0, w - 2 * TextPadding);
    double textHeight = std::max(measured.height, MessageTextSize * 1.3) + 2 * TextPadding;
    TxtAction_->setSize(w, textHeight);
    TxtAction_->setPosition(0, (h - textHeight) / 2);
    TxtAction_->setTextContent(Message_);
    mcFondTexte_->setRect({0, 0, w, textHeight});
    mcFondTexte_->setPosition(0, TxtAction_->y());
}

void mcMessage::afficherMessage(const std::string& text, bool stay, const std::string& target, int durationMs) {
    Message_ = text;
    ResteAffiche_ = stay;
    Etiquette_ = target;
    TempsAffichage_ = durationMs;
    if (parent()) parent()->bringToFront(this);
    layout();
    shown_ = true;
    setVisible(true);
    timer_ = loop_.repeating(TempsAffichage_, [this] { tick(); });
}

void mcMessage::tick() {
    if (ResteAffiche_) return;
    // Hidden before the state change, so a message that the new state shows at once survives.
    std::string target = Etiquette_;
    masquerMessage();
    if (!target.empty() && gotoState_) gotoState_(target);
}

void mcMessage::masquerMessage() {
    timer_.stop();
    Message_.clear();
    ResteAffiche_ = false;
    Etiquette_.clear();
    TempsAffichage_ = 5000;
    shown_ = false;
    setVisible(false);
}

} // namespace pupitre
