#pragma once

#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "service/ServiceAnswer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pupitre {

class Application;
class FrontScreen;
class mcMessage;
namespace display {
class TextField;
}

// The root screen: it owns the start-up state machine that leads from a cold start to the home
// screen, the device-list loads, the top-level screens, the switch between the home screen and
// the remote views, and the way back home.
class mcRacine : public display::Element {
public:
    explicit mcRacine(Application& app);
    ~mcRacine() override;

    // Goes to a state by name and runs its entry actions, also when it is the current one.
    // Steps "AffichageAccueil" and "PrepareTelco" continue into the next step by themselves.
    void gotoEtat(const std::string& state);
    // The label of the current step ("PrepareTelco" also while the unlabelled last step runs).
    const std::string& etatCourant() const { return state_; }

    void gotoAccueil();
    void ioErrorHandlerInternet();
    // Whether a set-up answer holds data: a network error shows "MsgErrInternet" (then
    // "Connexion"), a `Msg` answer its catalogue text with the target; both give false.
    bool reponseUtilisable(const ServiceAnswer& answer, const std::string& msgTarget = "Connexion");
    // Adds a child of the root beneath the message box, which stays above everything.
    display::Element* addBelowMessage(std::unique_ptr<display::Element> element);

    mcMessage* MessageUtilisateur = nullptr;
    int EtapeChargement = 0;

    // Screens placed in particular states (empty outside them).
    display::ElementRef clipLangue, clipConnexion, clipChoixTerminal, clipChargement, clipMode, clipChoixSalle;
    display::TextField* TxtChoixTerminal = nullptr;
    display::TextField* TxtChoixSalle = nullptr;

    // Top-level screens, kept across states.
    display::ElementRef clipFondBandeauH, clipLogoQOR, clipTimerMessages, clipSequencesDOM, clipSequencesAV,
        clipDomotique, clipFUTRONIX, clipTelcoIndiv, clipAccueil, mcBtnAccueil, clipTelecommandes, clipTelcoUnique;

    // Every state name, in step order.
    static const std::vector<std::string>& states();

private:
    void enter(const std::string& state);
    void placeStateScreen(const std::string& state);
    display::Element* createTopLevel(display::ElementRef& field, const std::string& name, double x, double y,
                                     bool hidden = false);
    void removeTopLevel(display::ElementRef& field);
    void refreshBanner();
    FrontScreen* front(display::ElementRef& field) const;

    void demarrage();
    void connexion();
    void chargementProfil();
    void chargementBDD();
    void chargementEmetteur();
    void affichageAccueil();
    void affichageModules();
    void prepareTelco();
    void afficheTelco();

    void addLoadBit(int bit, unsigned generation);
    void showServiceMessage(const ServiceAnswer& answer, const std::string& target);

    Application& app_;
    std::string state_;
    unsigned generation_ = 0; // the entry that a late answer belongs to
    bool orientationWatched_ = false;
    Alive alive_;
};

} // namespace pupitre
