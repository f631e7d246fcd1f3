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

    // An empty cell under a key anchored to another cell: drawn as taken, it is no target for a
    // move or a placement, so that no key is put over another.
    bool prise() const { return prise_; }
    void setPrise(bool taken);
    // Where the cell's key lies in the editor's coordinates: its picture once loaded, before that
    // a standard key at the cell's point; none for an empty cell.
    std::optional<display::Rect> emprise(bool centred) const;
    // The area a key of the given size takes at this cell's point.
    display::Rect empriseDe(double width, double height, bool centred) const;

    // The action may be learnt: a standard action, or an advanced one of behaviour "1".
    bool ApprentissagePossible = false;

    // The size of an empty cell around its grid point, and of a standard key.
    static constexpr double LargeurVide = 32, HauteurVide = 33;
    static constexpr double LargeurAction = 64;

private:
    XmlDocument page_;
    // Where the cell takes the finger (also an action whose picture is missing, so that it can
    // still be moved or deleted), and the look of its state.
    display::RectElement* zone_ = nullptr;
    display::RectElement* marque_ = nullptr;
    // The cell a key is anchored to, drawn over the key so the grid reads through it.
    display::RectElement* ancre_ = nullptr;
    bool prise_ = false;
};

} // namespace pupitre
