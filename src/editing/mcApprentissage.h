#pragma once

#include "engine/connections/telnetEvent.h"
#include "ircodes/IRCodeEditor.h"
#include "platform/Alive.h"
#include "platform/Timer.h"
#include "platform/display/Element.h"
#include "platform/display/TextFormat.h"
#include "shell/Globals.h"
#include "shell/mcBoutonInterface.h"

#include <functional>
#include <string>

namespace pupitre {

struct ScreenContext;
class SkinnedButton;
namespace display {
class MultilineText;
class ProgressBar;
class RectElement;
} // namespace display

// What the learning editor asks of the placement editor that opened it.
class ParentApprentissage {
public:
    virtual ~ParentApprentissage() = default;
    virtual void gestionActivation() = 0;
};

// The learning and command editor: shows what an action is and its command code, learns a new
// infrared code with the action's Global Caché learner, finds one in the IR database, takes one
// from the clipboard or the keyboard, tests it through the engine and stores it on the service.
class mcApprentissage : public display::Element, public FinChargementListener, public IRCodeEditor {
public:
    // Puts a stored code into the page document; it may outlive the editor (a store answer that
    // arrives after the close still reaches the page).
    using Memorisation = std::function<void(const std::string& code)>;

    // Commande: the action's command record; KMateriel, iElement: its equipment and action keys.
    mcApprentissage(ScreenContext& app, ParentApprentissage& parent, pugi::xml_node Commande, std::string KMateriel,
                    long iElement, Memorisation memoriseApprentissage);
    ~mcApprentissage() override;

    // The dark backdrop over the whole screen, then the dialog; the controls follow once the
    // dialog's picture has loaded.
    void afficher();
    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override;

    // IRCodeEditor.
    pugi::xml_node Commande() const override { return commande_.document_element(); }
    void ecrireZoneSaisie(const std::string& text) override;
    void testerApprentissage(const std::string& code) override;
    display::TextField* chargeZoneTexte(display::Element& parent, const std::string& label, const std::string& value,
                                        double x, double y, double width = 0) override;

    // Which buttons show, after every change.
    void gestionActivation();

    // The buttons.
    void apprendre();
    void tester();
    void memoriser();
    void coller();
    void ouvrirGCIRDB();
    void fermer();
    void fermerSansDemander();

    // A code learned by the unit.
    void codeRecu(const telnetEvent& event);
    bool apprentissageEnCours() const { return learning_; }
    // Ends a learning still under way: the learner off, the timer stopped.
    void termineApprentissage() {
        if (learning_) finApprentissage();
    }
    std::string texteCommande() const;

    static constexpr int DureeApprentissageTicks = 10; // the bar falls by 10 a second
    static constexpr const char* MsgMemorisation = "MsgMemorisationEffectuee";
    static constexpr const char* TexteMemorisation = "Mémorisation effectuée";

    display::MultilineText* TxtCommande = nullptr;
    display::ProgressBar* pbApprentissage = nullptr;
    mcBoutonInterface* mcClipSkinFond = nullptr;
    SkinnedButton *BtnFermer = nullptr, *BtnApprendre = nullptr, *BtnGCIRDB = nullptr, *BtnTester = nullptr,
                  *BtnMemoriser = nullptr, *BtnColler = nullptr;

private:
    void layout();
    void tick();
    void finApprentissage();
    void champModifie();
    void fermetureGCIRDB(const PopupEvent& event);
    display::TextFormat styleLibelle(const char* entry) const;
    std::string PltPr() const;

    ScreenContext& app_;
    ParentApprentissage& Parent;
    pugi::xml_document commande_;
    std::string KMateriel_;
    long iElement_;
    Memorisation memorise_;
    display::RectElement* mcFond_ = nullptr;
    display::ElementRef browser_;
    Timer learningTimer_;
    bool learning_ = false;
    bool storing_ = false;
    // The code the service holds for the action: closing with another one in the field asks first.
    std::string codeMemorise_, codeEnvoye_;
    // Where the values of the label lines start, the editor's and its browser's alike.
    double colonneValeurs_ = 0;
    bool laidOut_ = false;
    Alive alive_;
};

} // namespace pupitre
