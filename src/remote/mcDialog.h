#pragma once

#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "shell/Globals.h"
#include "shell/SkinnedButton.h"

#include <string>

namespace pupitre {

struct ScreenContext;
class SourceDestOwner;

// The dialog that switches, from a remote view, to another source or destination compatible
// with the current activity. A choice changes the home screen's selection and reloads the theme
// record, which reopens the view for the new pair.
class mcDialog : public display::Element, public FinChargementListener {
public:
    mcDialog(ScreenContext& app, SourceDestOwner& parent);

    // The entries offered: the `Source` or `Destination` children of a compatible group, and
    // which of the two the dialog offers ("Source" or "Dest"). Set before afficheFond.
    void setEntries(pugi::xml_node group, const std::string& kind);
    // Draws the backdrop, the panel and the close button; the entries follow once the panel's
    // picture has loaded.
    void afficheFond();
    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override;

    void sourceSelect(mcBoutonInterface& entry);
    void destSelect(mcBoutonInterface& entry);
    void quitterConfigurateur();
    // Its Close: the dialog closes itself; the view that opened it watches for that.
    void fermerConfigurateur();

    XmlDocument lvSrcDest; // a copy of the group: its entries are the children
    std::string strSourceDest;
    mcBoutonInterface* mcClipSkinFond = nullptr;
    SkinnedButton* BtnFermer = nullptr;
    display::Element* mcSourceDest = nullptr;
    display::Element* mcFond = nullptr;

private:
    void afficheSourceDest();
    std::string entryName() const { return strSourceDest == "Source" ? "Source" : "Destination"; }

    ScreenContext& app_;
    SourceDestOwner& Parent;
    Alive alive_;
};

} // namespace pupitre
