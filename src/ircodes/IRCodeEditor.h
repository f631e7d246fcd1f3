#pragma once

#include "shell/PopupEvent.h"

#include <pugixml.hpp>

#include <string>

namespace pupitre {

namespace display {
class Element;
class TextField;
} // namespace display

// What the IR database browser asks of the learning editor that opened it: the action's
// command record (its unit tests the codes), the command field, the test through the engine,
// and the label style of the editor's captions.
class IRCodeEditor {
public:
    virtual ~IRCodeEditor() = default;

    virtual pugi::xml_node Commande() const = 0;
    // Puts a code into the command field, cleaned of a "sendir" prefix.
    virtual void ecrireZoneSaisie(const std::string& text) = 0;
    // Sends a code through the action's own driver and unit.
    virtual void testerApprentissage(const std::string& code) = 0;
    // A label and value line in the skin's label styles ("mcLbl1" and "mcLbl2") at (x, y) of
    // parent; an empty value is not drawn. The editor's own values start in one column; a value
    // wider than what is left of `width` (when given) ends with "…". The label field.
    virtual display::TextField* chargeZoneTexte(display::Element& parent, const std::string& label,
                                                const std::string& value, double x, double y, double width = 0) = 0;
};

// The IR database browser as the learning editor sees it. The panel makes it with the screen
// maker of ScreenKey::IrDatabaseBrowser; the editor adds it over itself, then opens it for the action. The browser
// announces its close once ("fermeture" with "CodeIRCopied" after Copier, "noCodeIR" after
// Fermer); the editor then removes it.
class IRCodeBrowserView {
public:
    virtual ~IRCodeBrowserView() = default;
    virtual void open(IRCodeEditor& editor, PopupListener onClose) = 0;
};

} // namespace pupitre
