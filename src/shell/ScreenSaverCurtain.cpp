/*
 * Covers the stage in black and shows the time on it, in another place each minute. The
 * constructor adds the background first so that the clock is drawn over it, and calls showTime
 * last because that writes to the clock. From then on showTime re-arms itself with a one-shot
 * timer. A release runs the wake callback, which the owner sets after construction.
 */
#include "shell/ScreenSaverCurtain.h"

#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/TextFieldOptions.h"

#include <cstdio>

namespace pupitre {

using namespace display;

namespace {

constexpr std::uint32_t ClockColour = 0x5A5A5A;
constexpr double ClockWidth = 520, ClockHeight = 180;
// Where the clock stands, minute after minute: around the centre, never twice running in one place.
constexpr double Offsets[][2] = {{0, 0}, {1, -0.5}, {-0.5, 1}, {-1, -1}, {0.5, 0.5}, {1, 1}, {-1, 0.5}, {0, -1}};

} // namespace

ScreenSaverCurtain::ScreenSaverCurtain(Loop& loop) : Element("mcVeille"), loop_(loop) {
    add<RectElement>("mcFond", Rect{0, 0, Stage::Width, Stage::Height}, Color{0x000000, 1});
    clock_ = addTextField(*this, {.name = "TxtHeure",
                                  .format = {.size = ClockSize,
                                             .color = ClockColour,
                                             .align = Align::Center,
                                             .valign = VAlign::Middle},
                                  .width = ClockWidth,
                                  .height = ClockHeight});
    setBlocksKeys(true);
    on(EventType::Release, [this](Event& event) {
        event.stopPropagation();
        // A copy, so that the callable outlives its own run even if waking replaces onWake_.
        std::function<void()> wake = onWake_;
        if (wake) wake();
    });
    showTime();
}

// Shown at once, then again at the start of every minute.
void ScreenSaverCurtain::showTime() {
    LocalTime now = loop_.localTime();
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", now.hour, now.minute);
    clock_->setTextContent(text);
    // The index wraps after the eight places: with moves_ at 8 the first is used again. The
    // second, {1, -0.5}, adds 60 to x and takes 30 from y.
    const double* offset = Offsets[moves_++ % (sizeof Offsets / sizeof Offsets[0])];
    clock_->setPosition((Stage::Width - ClockWidth) / 2 + offset[0] * Drift,
                        (Stage::Height - ClockHeight) / 2 + offset[1] * Drift);
    // Measured afresh from the clock, so timer delays don't add up: at 56 s 250 ms the wait is
    // 3750 ms.
    int untilNextMinute = 60000 - (now.second * 1000 + now.millisecond);
    minute_ = loop_.singleShot(untilNextMinute, [this] { showTime(); });
}

} // namespace pupitre
