#pragma once

#include "ircodes/IRCodeEditor.h"
#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "shell/PopupEvent.h"
#include "shell/SkinnedButton.h"

#include <string>

namespace pupitre {

struct ScreenContext;
class mcEtapesGCIRDB;

// The IR database browser: a dialog over the learning editor (its `Parent`), in which the user
// finds an infrared code by brand, device type, model and function (its steps panel
// `mcEtapesGCIRDB`), then tests it on the action's unit or copies it into the editor's command
// field, which closes the browser. The panel makes it with the maker of ScreenKey::IrDatabaseBrowser; the
// editor adds it over itself and opens it. It covers the whole screen wherever it is added.
class mcGCIRDB : public display::Element, public IRCodeBrowserView, public FinChargementListener {
public:
    explicit mcGCIRDB(ScreenContext& app);

    // Draws the backdrop and the frame; the buttons and the steps follow once the frame's
    // picture has loaded. The close is announced once, to onClose.
    void open(IRCodeEditor& editor, PopupListener onClose) override;
    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override;

    // Which buttons show, by the panel's step.
    void gestionActivation();
    IRCodeEditor* Parent() const { return parent_; }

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
    void testCode();
    void copyCode();
    void closeWith(const char* result);

    ScreenContext& app_;
    IRCodeEditor* parent_ = nullptr;
    PopupListener onClose_;
    bool closed_ = false;
    Alive alive_;
};

} // namespace pupitre
