#pragma once

#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "service/ServiceAnswer.h"
#include "shell/FrontScreen.h"
#include "shell/LatestRequest.h"
#include "shell/RootState.h"
#include "shell/RootViews.h"
#include "shell/ScreenKey.h"
#include "shell/TypedView.h"

#include <functional>
#include <memory>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pupitre {

class Application;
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
    void gotoEtat(RootState state);
    // The label of the current step ("PrepareTelco" also while the unlabelled last step runs).
    RootState currentState() const { return state_; }

    void gotoAccueil();
    // A configuration is held (the four start files): signing in again may be given up.
    bool holdsConfiguration() const;
    // Gives up signing in again: the panel takes up its held configuration, and returns to the
    // home screen of the room it left when it came from there.
    void cancelSignIn();
    // The home button, made the first time it shows.
    void showHomeButton(bool visible);
    void ioErrorHandlerInternet();
    // Adds a child of the root beneath the message box, which stays above everything.
    display::Element* addBelowMessage(std::unique_ptr<display::Element> element);

    mcMessage* MessageUtilisateur = nullptr;

    // Screens placed in particular states (empty outside them).
    display::ElementRef clipLangue, clipConnexion, clipChoixTerminal, clipChargement, clipMode, clipChoixSalle;
    display::TextField* TxtChoixTerminal = nullptr;
    display::TextField* TxtChoixSalle = nullptr;

    // Top-level screens, kept across states.
    display::ElementRef clipFondBandeauH, clipLogoQOR, clipTimerMessages, clipSequencesDOM, clipSequencesAV,
        clipDomotique, clipFUTRONIX, clipTelcoIndiv, clipAccueil, mcBtnAccueil, clipTelecommandes, clipTelcoUnique;

    // The views of those screens, resolved when each is placed (null while it is not there, or
    // while a placeholder stands in its place).
    TypedView<SignInView> signIn;          // clipConnexion
    TypedView<DownloadView> download;      // clipChargement
    TypedView<RefreshableView> banner;     // clipFondBandeauH
    TypedView<StatusBarView> statusBar;    // clipTimerMessages
    TypedView<AvMenuView> avMenu;          // clipSequencesAV
    TypedView<AvRoomChangeView> avRoomChange;
    TypedView<DomMenuView> domMenu;        // clipSequencesDOM
    TypedView<DomRoomChangeView> domRoomChange;
    TypedView<FrontScreen> home;           // clipAccueil
    TypedView<FrontScreen> singleRemote;   // clipTelcoUnique
    TypedView<SingleRemoteView> singleRemoteReload;
    TypedView<FrontScreen> groups;         // clipDomotique
    TypedView<FrontScreen> scenes;         // clipFUTRONIX

private:
    void enter(RootState state);
    void placeStateScreen(RootState state);
    display::Element* createTopLevel(display::ElementRef& field, ScreenKey key, double x, double y,
                                     bool hidden = false);
    // The same, resolving the views the root and the screens ask of it.
    template <class... Views>
    display::Element* createTopLevel(display::ElementRef& field, ScreenKey key, double x, double y,
                                     bool hidden, TypedView<Views>&... views) {
        display::Element* e = createTopLevel(field, key, x, y, hidden);
        ((views = TypedView<Views>(e)), ...);
        return e;
    }
    void removeTopLevel(display::ElementRef& field);
    void refreshBanner();

    void demarrage();
    void connexion();
    void chargementProfil();
    void chargementBDD();
    void chargementEmetteur();
    void affichageAccueil();
    void affichageModules();
    void prepareTelco();
    void afficheTelco();
    // The room the home screen showed when sign-in was asked for, until a sign-in succeeds.
    struct LeftRoom {
        std::string KSalle, LSalle;
        bool bRoomLocked = false;
    };
    std::optional<LeftRoom> leftRoom_;
    bool returningHome_ = false;

    // The loads a step waits for before it moves on: the four start files read from the local
    // store ("Demarrage"), the three device lists and the member's equipment
    // ("ChargementEmetteur").
    enum class Load { Catalogue, Profile, Skin, Terminal, IrTransList, GlobalCacheList, HueList, Equipment };
    void expectLoads(std::initializer_list<Load> loads);
    // One load of the current entry is done; the step moves on once every awaited one is.
    void loadDone(Load load, unsigned entry);
    // Hands a device list to the engine, the equipment to globals.
    void keepLoaded(Load load, XmlDocument document);
    std::set<Load> loadsAwaited_;

    Application& app_;
    RootState state_ = RootState::Demarrage;
    LatestRequest entry_; // each entry into a state drops the answers of the one before
    bool orientationWatched_ = false;
    Alive alive_;
};

} // namespace pupitre
