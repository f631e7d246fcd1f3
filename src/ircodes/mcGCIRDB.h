#pragma once

#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "shell/PopupEvent.h"
#include "shell/SkinnedButton.h"

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>

namespace pupitre {

class Application;
class mcEtapesGCIRDB;

// What the IR database browser asks of whoever opened it (the learning editor).
struct GCIRDBHost {
    // Sends a code (without its "sendir" prefix) through the action's own driver (Tester).
    std::function<void(const std::string& code)> testerApprentissage;
    // Puts the chosen code into the opener's command field (Copier).
    std::function<void(const std::string& code)> ecrireZoneSaisie;
    // Told once when the browser closes: "fermeture" with "CodeIRCopied" or "noCodeIR". The
    // opener removes the browser then (it may do so from this call).
    PopupListener onClose;

    // Tester through the engine with a copy of the action's command record.
    static std::function<void(const std::string&)> testerAvec(Application& app, pugi::xml_node commande);
};

// The IR database browser: a dialog over the learning editor, in which the user finds an
// infrared code by brand, device type, model and function (its steps panel `mcEtapesGCIRDB`),
// then tests it on the action's unit or copies it into the editor, which closes the browser.
//
//   auto* browser = mcGCIRDB::ouvrir(app, *this, {.testerApprentissage = ..., .ecrireZoneSaisie = ...,
//                                                .onClose = [this](const PopupEvent& e) { ... }});
class mcGCIRDB : public display::Element, public FinChargementListener {
public:
    mcGCIRDB(Application& app, GCIRDBHost host);

    // Adds a browser over the element (which covers the screen from its top left corner) and
    // opens it.
    static mcGCIRDB* ouvrir(Application& app, display::Element& over, GCIRDBHost host);

    // Draws the backdrop and the frame; the buttons and the steps follow once the frame's
    // picture has loaded.
    void afficher();
    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override;

    // Which buttons show, by the panel's step.
    void gestionActivation();

    mcEtapesGCIRDB* EtapesGCIRDB = nullptr;
    mcBoutonInterface* mcClipSkinFond = nullptr;
    SkinnedButton* BtnFermer = nullptr;
    SkinnedButton* BtnTester = nullptr;
    SkinnedButton* BtnCopier = nullptr;
    SkinnedButton* BtnMarque = nullptr;
    SkinnedButton* BtnAppareil = nullptr;
    SkinnedButton* BtnModele = nullptr;

private:
    void layout();
    SkinnedButton* bouton(const char* name, const char* skin, const std::string& caption, double x, double y,
                          std::function<void()> onTap);
    void tester();
    void copier();
    void fermer(const char* result);

    Application& app_;
    GCIRDBHost host_;
    bool closed_ = false;
    Alive alive_;
};

} // namespace pupitre
