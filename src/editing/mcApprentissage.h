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
class LearningEditorOwner {
public:
    virtual ~LearningEditorOwner() = default;
    virtual void gestionActivation() = 0;
};

// The learning and command editor: shows what an action is and its command code, learns a new
// infrared code with the action's Global Caché learner, finds one in the IR database, takes one
// from the clipboard or the keyboard, tests it through the engine and stores it on the service.
class mcApprentissage : public display::Element, public FinChargementListener, public IRCodeEditor {
public:
    // Puts a stored code into the page document; it may outlive the editor (a store answer that
    // arrives after the close still reaches the page).
    using CodeStore = std::function<void(const std::string& code)>;

    // Commande: the action's command record; KMateriel, iElement: its equipment and action keys.
    mcApprentissage(ScreenContext& app, LearningEditorOwner& parent, pugi::xml_node Commande, std::string KMateriel,
                    long iElement, CodeStore memoriseApprentissage);
    ~mcApprentissage() override;

    // The dark backdrop over the whole screen, then the dialog; the controls follow once the
    // dialog's picture has loaded.
    void afficher();
    void finChargement(mcBoutonInterface& element) override;
    void echecChargement(mcBoutonInterface& element) override;

    // IRCodeEditor.
    pugi::xml_node Commande() const override { return commandDocument_.document_element(); }
    void ecrireZoneSaisie(const std::string& text) override;
    void testerApprentissage(const std::string& code) override;
    display::TextField* chargeZoneTexte(display::Element& parent, const std::string& label, const std::string& value,
                                        double x, double y, double width = 0) override;

    // Which buttons show, after every change.
    void gestionActivation();

    // The buttons.
    void learn();
    void testCode();
    void store();
    void paste();
    void openIRDatabase();
    void close();
    void closeWithoutAsking();

    // A code learned by the unit.
    void codeRecu(const telnetEvent& event);
    bool learningUnderWay() const { return learning_; }
    // Ends a learning still under way: the learner off, the timer stopped.
    void finishLearning() {
        if (learning_) endLearning();
    }
    std::string commandText() const;

    static constexpr int LearningTicks = 10; // the bar falls by 10 a second
    static constexpr const char* StoredMessageKey = "MsgMemorisationEffectuee";
    static constexpr const char* StoredText = "Mémorisation effectuée";

    display::MultilineText* TxtCommande = nullptr;
    display::ProgressBar* pbApprentissage = nullptr;
    mcBoutonInterface* mcClipSkinFond = nullptr;
    SkinnedButton *BtnFermer = nullptr, *BtnApprendre = nullptr, *BtnGCIRDB = nullptr, *BtnTester = nullptr,
                  *BtnMemoriser = nullptr, *BtnColler = nullptr;

private:
    void layout();
    void tick();
    void endLearning();
    void fieldChanged();
    void browserClosed(const PopupEvent& event);
    display::TextFormat labelFormat(const char* entry) const;
    std::string PltPr() const;

    ScreenContext& app_;
    LearningEditorOwner& Parent;
    pugi::xml_document commandDocument_;
    std::string KMateriel_;
    long iElement_;
    CodeStore storeCode_;
    display::RectElement* mcFond_ = nullptr;
    display::ElementRef browser_;
    Timer learningTimer_;
    bool learning_ = false;
    bool storing_ = false;
    // The code the service holds for the action: closing with another one in the field asks first.
    std::string storedCode_, sentCode_;
    // Where the values of the label lines start, the editor's and its browser's alike.
    double valueColumn_ = 0;
    bool laidOut_ = false;
    Alive alive_;
};

} // namespace pupitre
