#pragma once

#include "engine/EngineFailure.h"
#include "platform/Alive.h"
#include "platform/Timer.h"
#include "platform/display/Element.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pupitre {

class Application;

// Tells the user, without a box to close, that a press did not do what it asked: the pressed
// button is outlined in red for a moment and the status bar shows one line naming the
// equipment and the reason. The line goes after ShowMs, once a later press has ended without
// failing, or when the front screen changes; a newer notice replaces it. A held action that
// fails again and again is told once; the failed steps of a walk are counted and told when the
// walk ends. Everything here runs after the engine reported, never while a press is sent.
class FailureNotice {
public:
    static constexpr int ShowMs = 5000;
    static constexpr int OutlineMs = 1000;
    // While a line shows, how often it looks whether it is still about what is on screen.
    static constexpr int WatchMs = 250;
    static constexpr std::uint32_t Red = 0xE53935;

    explicit FailureNotice(Application& app);
    FailureNotice(const FailureNotice&) = delete;
    FailureNotice& operator=(const FailureNotice&) = delete;

    // The engine's report of a failure.
    void failed(const EngineFailure& failure);
    // Shows a line of the panel's own (a state reset), replacing any other.
    void say(const std::string& text);
    void clear();

    // The line shown, "" when none.
    const std::string& text() const { return text_; }
    bool outlineShown() const { return outline_.get() != nullptr; }

    // The line of one failure: "Equipment: reason".
    std::string lineOf(FailureKind kind, const std::string& KMtrl) const;
    static const char* reasonKey(FailureKind kind);

private:
    struct Told {
        std::uint64_t press = 0;
        FailureKind kind = FailureKind::Unreachable;
        std::string KMtrl;
        bool operator==(const Told&) const = default;
    };

    std::string equipmentLabel(const std::string& KMtrl) const;
    void show(const std::string& text, std::uint64_t press);
    void outlinePressed(std::uint64_t press);
    void walkEnded(std::uint64_t press);
    void watch();
    display::Element* line();

    Application& app_;
    std::string text_;
    std::uint64_t shownPress_ = 0;
    display::Element* shownScreen_ = nullptr;
    std::vector<Told> told_; // the failures of the latest failing press already told
    std::uint64_t walkPress_ = 0;
    std::vector<EngineFailure> walkFailures_;
    Timer expiry_;
    Timer watch_;
    Timer outlineTimer_;
    display::ElementRef outline_;
    display::ElementRef line_;
    Alive alive_;
};

} // namespace pupitre
