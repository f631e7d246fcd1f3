#pragma once

#include "platform/display/Element.h"
#include "shell/mcBoutonInterface.h"

namespace pupitre {

struct ScreenContext;

// One page dot of the navigator: a selected and an unselected look, each centred on the dot's
// origin once its picture has loaded.
class CurseurNavigateur : public display::Element, public FinChargementListener {
public:
    CurseurNavigateur(ScreenContext& app, std::string name);

    void estSelectionne(bool selected);
    bool isSelected() const { return selected_; }
    void finChargement(mcBoutonInterface& look) override;

    mcBoutonInterface* mcCurseurPageOn = nullptr;
    mcBoutonInterface* mcCurseurPageOff = nullptr;

private:
    bool selected_ = false;
};

} // namespace pupitre
