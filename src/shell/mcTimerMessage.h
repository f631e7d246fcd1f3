#pragma once

#include "platform/Alive.h"
#include "platform/Timer.h"
#include "platform/display/Element.h"
#include "service/ServiceAnswer.h"
#include "shell/LatestRequest.h"
#include "shell/RootViews.h"

#include <optional>
#include <string>

namespace pupitre {

class Application;
namespace display {
class RectElement;
class TextField;
} // namespace display

// The status bar at the top right: date and time, the current room, the count of unread
// messages (a release on it opens the message centre) and the return home after a while
// without touches, all driven by one repeating tick.
class mcTimerMessage : public display::Element, public StatusBarView {
public:
    // Tick period after each answer; those until the first answer and while the centre is open
    // are the application's settings (10 s and 5 s unless told).
    static constexpr int AnswerPeriodMs = 1000;
    static constexpr double Width = 455;

    explicit mcTimerMessage(Application& app);
    ~mcTimerMessage() override;
    const char* kind() const override { return "statusBar"; }

    void setIntervalTimer(int ms);
    void removeTimer() override;
    void setTxtSalle(const std::string& text) override;
    void messagesChanged() override;
    // The counter's release: opens the message centre when the counter shows a count.
    void openMessageCentre();

    // The running tick's period, 0 when stopped.
    int period() const { return tick_.active() ? period_ : 0; }

    bool bPremierAppel = true;
    int iCptAppel = 0;
    int iAppelSuivant = 0;
    int iCompteurAccueil = -1;
    std::optional<display::Point> iMouse;

    display::TextField* txtDateHeure = nullptr;
    display::TextField* txtSalle = nullptr;
    display::Element* clipCompteurMessage = nullptr;
    display::TextField* txtCompteurMessage = nullptr;
    // The message centre while it is open.
    display::ElementRef messageCentre;

private:
    void tick();
    void poll();
    void pollAnswer(const ServiceAnswer& answer);
    void pollFailed();
    void applySkinColours();
    void showDateTime();
    void showRoom();
    void idleReturn();
    void setCounter(const std::string& text);
    void messageCentreClosed();
    void closeMessageCentre();

    Application& app_;
    Timer tick_;
    int period_ = 0;
    LatestRequest poll_; // only the answer to the latest poll counts
    display::RectElement* counterBackground_ = nullptr;
    Alive alive_;
};

} // namespace pupitre
