#pragma once

#include "shell/Globals.h"

#include <pugixml.hpp>

#include <array>
#include <string>

namespace pupitre {

struct ScreenContext;
class mcBoutonInterface;
class mcDomotique;

// One module group's panel: Plus, the title and Minus on top, up to three sequence buttons
// below; each press hands the group's command group of that button to the engine.
class mcGroupeModules : public display::Element {
public:
    mcGroupeModules(ScreenContext& app, mcDomotique& parent, XmlDocument document, pugi::xml_node group, std::string key);

    // The display state "Affichage" builds the panel's controls.
    void showState(const std::string& state);
    void readExisteSeq();
    // Presses: codes "1" to "3" the sequence buttons, "4" Plus, "5" Minus.
    void traiteCommandeDomotique(const std::string& TypeCommande, mcBoutonInterface& button);

    mcDomotique& Parent;
    pugi::xml_node Emetteur;
    std::string KGroupe_Module;
    mcBoutonInterface *BtnPlus = nullptr, *TxtTitre = nullptr, *BtnMoins = nullptr;
    mcBoutonInterface* BtnSequence[3] = {nullptr, nullptr, nullptr};

    // The sequence buttons' captions by group kind (catalogue keys; none for another kind).
    static std::array<std::string, 3> captionKeys(const std::string& kind);

private:
    mcBoutonInterface* button(const std::string& name, const std::string& skin, const std::string& caption,
                              const std::string& code);

    ScreenContext& app_;
    XmlDocument document_; // keeps Emetteur alive
};

} // namespace pupitre
