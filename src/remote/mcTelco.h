#pragma once

#include "remote/EquipmentRemote.h"
#include "shell/LatestRequest.h"

#include <string>

namespace pupitre {

class mcAccueil;
class mcTelecommandes;

// One remote of the multi-remote view: the equipment of one category of the current activity
// in the current room, one at a time, with its pages. Its name ("clipKCategorie1", "…2", "…3")
// says which remote it is: remote 1 (the source) switches to another source compatible with the
// destination, remote 2 (the destination) to another destination compatible with the source;
// remote 3 has no such list.
//
// States: the equipment choice (an empty category stops there, its slot stays empty);
// "ChargeSrcDest" loads the compatible list; "AfficheMateriel" adds the navigator, the
// current-equipment button and the edit bar, and loads the current equipment.
class mcTelco : public EquipmentRemote {
public:
    mcTelco(ScreenContext& app, mcTelecommandes& view, const std::string& name, const std::string& category);

    // 1, 2 or 3, from the name.
    int remoteNumber() const;
    const std::string& state() const { return state_; }

    void chargerMonMateriel();
    void chargeSrcDest();
    void afficheMateriel();
    void afficheCurMateriel();
    void onSwipe(const display::Event& gesture) override;

    void afficheSourceDest();
    void titleList(display::Element& list, const std::string& title);
    void srcDestSelect(mcBoutonInterface& entry);
    void afficheAutresMateriels();
    void MaterielSelect(mcBoutonInterface& entry);
    void configurer() override;

    pugi::xml_node currentEquipment() const;
    // The entries of the compatible list: `Source` (remote 1) or `Destination` (remote 2).
    std::size_t srcDestCount() const;

    int iCurMateriel = 0;
    pugi::xml_node lvSrcDest; // remote 1: the `SrcCptbl` group for KCategorie2; remote 2: the `DestCptbl` group for KCategorie1
    mcBoutonInterface* mcBtnMateriel = nullptr;
    display::ElementRef mcSourceDest, mcMateriels;

protected:
    void closeLists() override;

private:
    void lectureSrcDest(const ServiceAnswer& answer);
    const char* entryName() const { return remoteNumber() == 1 ? "Source" : "Destination"; }
    bool listOpen() const;
    // Hides the page for a list: the press is ended and the engine left ready.
    void hidePage();
    display::Element* openList(display::ElementRef& field, const char* name);
    mcAccueil* homeScreen() const;

    mcTelecommandes& view_;
    std::string state_;
    XmlDocument srcDestDocument_;
    LatestRequest srcDest_;
};

} // namespace pupitre
