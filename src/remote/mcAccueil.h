#pragma once

#include "platform/Alive.h"
#include "service/ServiceAnswer.h"
#include "shell/FrontScreen.h"
#include "shell/LatestRequest.h"
#include "shell/SkinnedButton.h"

#include <optional>
#include <string>

namespace pupitre {

class ActivityButton;
struct ScreenContext;

// The home screen: the rooms of the home, then either the activities of the chosen room or its
// sources followed by the destinations compatible with the chosen source. Every route ends
// with the theme record, which fixes the activity and hands over to the root's "PrepareTelco".
class mcAccueil : public FrontScreen, public FinChargementListener {
public:
    explicit mcAccueil(ScreenContext& app);

    void afficher(bool flag) override;
    void masquer() override;
    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override;

    void chargeSources();
    void chargeDestinations();
    void chargeActivites();
    // Requests the theme record of KCategorie1Sel and KCategorie2Sel (also used by the remote
    // views to switch activity).
    // Asks for the theme record of the chosen source and destination, then opens the remote.
    // When the request fails, onFailure runs after "MsgErrInternet" is shown (the source and
    // destination dialog returns to the remote it hid); without it the failure changes nothing.
    void chargeMaThematique(std::function<void()> onFailure = nullptr);
    void afficheSalles();

    void salleSelect(mcBoutonInterface& button);
    void sourceSelect(mcBoutonInterface& button);
    void destinationSelect(mcBoutonInterface& button);
    void activiteSelect(ActivityButton& button);
    void salleDeSelect();
    void sourceDeSelect();
    void destinationDeSelect();
    void activiteDeSelect();
    void gotoConnexion();
    void exitApplication();

    std::string KCategorie1Sel, KCategorie2Sel;
    std::optional<std::string> SalleCourante;
    mcBoutonInterface* clipSkinFond = nullptr;
    display::ElementRef mcSalles, mcSources, mcDestinations, mcActivites;
    display::ElementRef salleCourante, sourceCourante, destinationCourante, activiteCourante;
    display::ElementRef BtnConnexion, BtnExit;

private:
    void backgroundArrived();
    void afficherBtnConnexion();
    void afficheSources(const ServiceAnswer& answer);
    void afficheDestinations(const ServiceAnswer& answer);
    void afficheActivites(const ServiceAnswer& answer);
    void afficheTelco(const ServiceAnswer& answer, const std::function<void()>& onFailure);
    display::Element* newContainer(display::ElementRef& field, const std::string& name, double x, double y);
    void removeContainer(display::ElementRef& field);
    // A button of one of the lists; a tap selects it with `select`.
    SkinnedButton* listButton(display::Element& container, const std::string& skin, const std::string& name,
                              const std::string& caption, bool click, void (mcAccueil::*select)(mcBoutonInterface&));

    ScreenContext& app_;
    bool buttonsMade_ = false;
    // Only the answer to the latest request of each list is drawn.
    LatestRequest sources_, destinations_, activities_;
    Alive alive_;
};

} // namespace pupitre
