#pragma once

#include "remote/RemotePageView.h"
#include "remote/SourceDestOwner.h"
#include "service/ServiceAnswer.h"
#include "shell/FrontScreen.h"
#include "shell/RootViews.h"
#include "shell/LatestRequest.h"
#include "shell/SkinnedButton.h"

#include <string>

namespace pupitre {

class ActivityButton;
struct ScreenContext;
class NavigateurPageTelco;
class mcAccueil;
class mcActions;
class mcDialog;

// The single-remote view: one remote for the current activity, mixing the actions of all its
// equipment on the fine grid, turned by swipes, page dots and "QOR:PAGE-" commands; around the
// page, the compatible sources and destinations (source/destination mode) or the activity list
// (activity mode).
//
// States: "ChargeSrcDest" loads the compatible lists (or the activity list); "AfficheTelco"
// adds the navigator and the bottom buttons and loads the remote-page document.
class mcTelcoUnique : public FrontScreen,
                      public SingleRemoteView,
                      public FinChargementListener,
                      public RemotePageView,
                      public SourceDestOwner {
public:
    explicit mcTelcoUnique(ScreenContext& app);

    void afficher(bool flag) override;
    void masquer() override;
    // Enters "ChargeSrcDest": everything is reloaded for the current activity, from page 0.
    void chargeSrcDest() override;
    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override;

    void chargeActivites();
    // Requests the remote-page document; true: the layer in place redraws from it.
    void chargeActions(bool redraw);
    void rafraichirAction() { chargeActions(true); }

    void afficheMatrice() override;
    void onSwipe(const display::Event& gesture) override;
    void gestionActivation() override;

    void afficherMenu();
    void afficheSource();
    void afficheDest();
    void afficheActivites() override;
    void activiteSelect(ActivityButton& button);
    // Closes the source or destination dialog; its own Close ends it the same way.
    void fermerConfigurateur();
    void backToRemote() override;

    const std::string& state() const { return state_; }
    mcDialog* dialog() const;

    pugi::xml_node lvSrc;  // the `SrcCptbl` group for KCategorie2
    pugi::xml_node lvDest; // the `DestCptbl` group for KCategorie1
    XmlDocument lvActivites;
    display::ElementRef mcSrcDestDialog, mcActivites;
    display::ElementRef BtnSource, BtnDest, BtnActivite;

private:
    void createBackground();
    void loadCompatibleLists();
    void lectureSrc(const ServiceAnswer& answer);
    void lectureDest(const ServiceAnswer& answer);
    void lectureActivites(const ServiceAnswer& answer);
    void compatibleListArrived(bool thisOneHasEntries, bool otherPresent, bool otherHasEntries);
    void afficheTelco();
    void openDialog(pugi::xml_node group, const std::string& kind);
    bool activityListShown() const;
    // The button names the activity the view shows (it is highlighted in the list).
    bool isCurrentActivity(const ActivityButton& button) const;
    bool inFront() const; // the front screen (`ModuleCourant`)
    mcAccueil* homeScreen() const;

    std::string state_;
    std::string backgroundSkin_;
    XmlDocument srcDocument_, destDocument_;
    bool srcPresent_ = false, destPresent_ = false;
    bool shownOnce_ = false;  // "AfficheTelco" was entered at least once
    bool enteredThisRound_ = false;   // … during the current "ChargeSrcDest"
    LatestRequest round_;        // the current "ChargeSrcDest"; older answers are dropped
};

} // namespace pupitre
