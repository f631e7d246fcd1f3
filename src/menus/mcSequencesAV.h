#pragma once

#include "shell/Press.h"

#include "menus/MasterSequencePlan.h"
#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "service/ServiceRequests.h"
#include "shell/LatestRequest.h"
#include "shell/RootViews.h"

#include <optional>
#include <string>

namespace pupitre {

struct ScreenContext;
class mcBoutonInterface;

// The AV menu bar: the way back to the audio-video screens (the title), the individual remote,
// the current activity's user master sequences, and the automatic master sequences that start,
// end and switch activities.
class mcSequencesAV : public display::Element, public AvMenuView, public AvRoomChangeView {
public:
    explicit mcSequencesAV(ScreenContext& app);
    ~mcSequencesAV() override;

    // Loads the summary of the current activity's master sequences (at each remote display).
    void getExistanceSequences() override;
    // Loads and runs one master sequence.
    void chargeSequenceAV(const std::string& type, const std::string& activity);
    // The activity's end sequence, then the sequence buttons hidden (on the way home).
    void masqueSequences() override;
    void surChangementDeSalle() override;

    void selTitre() override;
    void deSelTitre();
    void selBtn(mcBoutonInterface* element);
    void deSelBtn(mcBoutonInterface* element);

    void audioVideoSel();
    void audioVideoTISel();
    // Presses on the user sequence buttons: types "1", "2" and "7".
    void seqSel(const std::string& type, mcBoutonInterface& button);

    // A summary or master sequence is still on its way to the engine (tools and tests wait for
    // the automatic sequences to be handed over).
    bool sequencesPending() const { return requestsInFlight_ > 0 || waitingStart_.has_value(); }

    std::optional<SummaryEntry> mesSequencesAV, mesOldSequencesAV;
    mcBoutonInterface* mcBtnAudioVideo = nullptr;
    mcBoutonInterface* mcBtnTI = nullptr;
    mcBoutonInterface* mcBtnSequence1 = nullptr;
    mcBoutonInterface* mcBtnSequence2 = nullptr;
    mcBoutonInterface* mcBtnSequence7 = nullptr;

private:
    // Why a master sequence is run: a user press ends itself when nothing is sent.
    enum class Origin { Automatic, UserPress, AfterEndSequence };

    void sequencesArrived(const ServiceAnswer& answer);
    // A new remote display or the way home starts a new switch.
    void newSwitch();
    // The answer to a run asked in that switch still concerns what the user sees.
    bool stillCurrent(const MasterSequenceRun& run, unsigned switchId) const;
    // Ends the user press this bar started, when it is still the one served.
    void endUserPress();
    void run(const MasterSequenceRun& run, Origin origin);
    void ranSequence(const MasterSequenceRun& run, Origin origin, const ServiceAnswer& answer);
    void hand(const MasterSequenceHandOver& handOver);
    void handPartialStart(const MasterSequenceRun& run, const MasterSequenceHandOver& handOver, unsigned switchId);
    void showFront(display::Element* screen);
    void hideFront();
    void refreshBanner();
    void showMessage(const std::string& key);

    ScreenContext& app_;
    void send(const ServiceRequests::Request& request, std::function<void(const ServiceAnswer&)> done);

    LatestRequest summary_;
    int requestsInFlight_ = 0;
    // Each remote display and each way home is a new switch; the answers of an older one are
    // dropped. The partial start of a switch waits for its end sequence to be sent whole.
    unsigned switchId_ = 0;
    bool endSequenceUnderWay_ = false;
    std::optional<std::pair<MasterSequenceRun, MasterSequenceHandOver>> waitingStart_;
    // The user sequence button whose press waits for its master sequence's answer.
    Press userPress_;
    Alive alive_;
};

} // namespace pupitre
