/*
 * Draws a ring of dots over a centred text and animates it by recolouring the dots from a
 * repeating timer. Starting shows the dots and repaints the ring on each tick from the shared
 * index of the lit dot. Stopping ends the timer and hides the dots, while the text stays and can
 * be changed at any time.
 */
#include "ircodes/mcWaitingAnimation.h"

#include "platform/display/Label.h"
#include "platform/display/RectElement.h"
#include "shell/ScreenContext.h"

#include <cmath>

namespace pupitre {

using namespace display;

namespace {

constexpr int DotCount = 8;
constexpr double Radius = 22, DotSize = 8;
constexpr int StepMs = 120;
constexpr Color Dim{0x6A7480, 0.6}, Lit{0x35C2F0, 1};

} // namespace

mcWaitingAnimation::mcWaitingAnimation(ScreenContext& app, double width) : Element("mcWaitingAnimation"), app_(app) {
    double cx = width / 2, cy = Radius + DotSize;
    for (int i = 0; i < DotCount; ++i) {
        // Dot 0 sits at the top and the others follow clockwise: i = 2 is a quarter turn, centred
        // at cx + 22, cy.
        double angle = 2 * M_PI * i / DotCount;
        dots_.push_back(add<RectElement>("Point" + std::to_string(i),
                                         Rect{cx + Radius * std::sin(angle) - DotSize / 2,
                                              cy - Radius * std::cos(angle) - DotSize / 2, DotSize, DotSize},
                                         Dim));
    }
    ControlStyle style;
    style.textSize = 18;
    text_ = add<Label>("TxtAttente", "", style);
    TextFormat format = text_->format();
    format.align = Align::Center;
    text_->setFormat(format);
    text_->setMultiline(true);
    text_->setSize(width, 60);
    text_->setPosition(0, 2 * (Radius + DotSize) + 12);
}

void mcWaitingAnimation::setMessage(const std::string& text) { text_->setTextContent(text); }
const std::string& mcWaitingAnimation::message() const { return text_->textContent(); }

void mcWaitingAnimation::start() {
    for (RectElement* dot : dots_) dot->setVisible(true);
    // A repeated start keeps the running timer; the direct tick paints the ring without waiting
    // 120 ms.
    if (!timer_.active()) timer_ = app_.platform.loop().repeating(StepMs, [this] { tick(); });
    tick();
}

void mcWaitingAnimation::stop() {
    timer_.stop();
    for (RectElement* dot : dots_) dot->setVisible(false);
}

void mcWaitingAnimation::tick() {
    lit_ = (lit_ + 1) % dots_.size();
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        // The lit dot and a fading tail behind it.
        std::size_t behind = (lit_ + dots_.size() - i) % dots_.size();
        // With lit_ = 1, dot 0 is one behind (opacity 0.4) and dot 7 is (1 + 8 - 7) % 8 = 2 behind
        // (0.2).
        Color c = behind == 0 ? Lit : behind < 3 ? Color{Lit.rgb, 0.6 - 0.2 * double(behind)} : Dim;
        dots_[i]->setFill(c);
    }
}

} // namespace pupitre
