#pragma once

#include "engine/PressedCommand.h"
#include "platform/Timer.h"
#include "platform/display/Element.h"
#include "shell/Globals.h"

#include <string>

namespace pupitre {

// One action button of a remote page: its `Action` element, the command record built at each
// accepted press, the press counter of a coupled sequence action, and the repeat timer of its
// press while held.
class mcAction : public display::Element, public PressedCommand {
public:
    // The display states the placement editor uses; in normal mode an element keeps PersoOff.
    enum class Appearance { PersoOff, PersoOn, PersoSel, PersoSel2, PersoOver };

    mcAction(std::string name, XmlDocument page, pugi::xml_node action);
    const char* kind() const override { return "action"; }

    long iElement = 0;       // action key (`Kctn`); 0 marks an empty grid cell in edit mode
    std::string KMateriel;   // equipment key (`KMtrl`)
    pugi::xml_node ActionElement;
    display::Element* clipSkin = nullptr;
    Appearance appearance = Appearance::PersoOff;

    // A field of the page's `Action` ("" when missing).
    std::string recordField(const char* name) const { return ActionElement.child_value(name); }
    // The equipment's `Mtrl` children, then the action's own children, under a copy of the action.
    void buildCommand(pugi::xml_node equipmentOf);

    pugi::xml_node Commande() const override { return command_.document_element(); }
    int nbPressed() const override { return iNbPressed; }
    void setNbPressed(int count) override { iNbPressed = count; }
    int iNbPressed = 0;

    // The press accepted on this element has not been completed (released) or cancelled yet.
    bool pressUnderWay = false;
    // The repeat of a held action: the timer and whether it has switched to its period.
    Timer intervalID;
    bool bIntervalOn = false;
    void stopRepeat();

    // Removes the picture container (placement editor).
    void supprSkin();

private:
    XmlDocument page_; // keeps ActionElement alive
    pugi::xml_document command_;
};

} // namespace pupitre
