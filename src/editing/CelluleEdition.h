#pragma once

#include "remote/mcAction.h"

namespace pupitre {

namespace display {
class RectElement;
}

// One cell of the remote grid in the placement editor, named after its grid point: an empty
// cell (key 0) or the cell of an action, with its display state drawn over it.
class CelluleEdition : public mcAction {
public:
    explicit CelluleEdition(std::string pos);

    // The action shown in the cell (kept alive with its document), or none.
    void montre(XmlDocument page, pugi::xml_node action);
    void vide();
    bool estVide() const { return iElement == 0; }

    void setEtat(Etat state);
    static const char* nomEtat(Etat state);

    // The action may be learnt: a standard action, or an advanced one of behaviour "1".
    bool ApprentissagePossible = false;

    // The size of an empty cell around its grid point.
    static constexpr double LargeurVide = 32, HauteurVide = 33;

private:
    XmlDocument page_;
    // Where the cell takes the finger (also an action whose picture is missing, so that it can
    // still be moved or deleted), and the look of its state.
    display::RectElement* zone_ = nullptr;
    display::RectElement* marque_ = nullptr;
};

} // namespace pupitre
