#pragma once

#include "remote/mcAction.h"

namespace pupitre {

namespace display {
class RectElement;
}

// One cell of the remote grid in the placement editor, named after its grid point: an empty
// cell (key 0) or the cell of an action, with its display state drawn over it.
class EditingCell : public mcAction {
public:
    explicit EditingCell(std::string pos);

    // The action shown in the cell (kept alive with its document), or none.
    void showAction(XmlDocument page, pugi::xml_node action);
    void makeEmpty();
    bool isEmpty() const { return iElement == 0; }

    void setAppearance(Appearance state);
    static const char* stateName(Appearance state);

    // An empty cell under a key anchored to another cell: drawn as taken, it is no target for a
    // move or a placement, so that no key is put over another.
    bool isTaken() const { return taken_; }
    void setTaken(bool taken);
    // Where the cell's key lies in the editor's coordinates: its picture once loaded, before that
    // a standard key at the cell's point; none for an empty cell.
    std::optional<display::Rect> footprint(bool centred) const;
    // The area a key of the given size takes at this cell's point.
    display::Rect footprintOf(double width, double height, bool centred) const;

    // The action may be learnt: a standard action, or an advanced one of behaviour "1".
    bool ApprentissagePossible = false;

    // The size of an empty cell around its grid point, and of a standard key.
    static constexpr double EmptyWidth = 32, EmptyHeight = 33;
    static constexpr double ActionWidth = 64;

private:
    XmlDocument page_;
    // Where the cell takes the finger (also an action whose picture is missing, so that it can
    // still be moved or deleted), and the look of its state.
    display::RectElement* area_ = nullptr;
    display::RectElement* mark_ = nullptr;
    // The cell a key is anchored to, drawn over the key so the grid reads through it.
    display::RectElement* anchor_ = nullptr;
    bool taken_ = false;
};

} // namespace pupitre
