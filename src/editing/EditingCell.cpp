/*
 * Keeps the content and the look of one cell of the placement editor's grid. showAction and
 * makeEmpty change the content, setTaken changes the flag, and all three finish with
 * setAppearance, which redraws from the state, the key and the flag together. Whether the cell is
 * empty is read from iElement alone. The editor uses footprint and footprintOf to find out which
 * cells lie under a key.
 */
#include "editing/EditingCell.h"

#include "engine/ActionKinds.h"
#include "engine/Behaviours.h"
#include "platform/display/PictureElement.h"
#include "platform/display/RectElement.h"
#include "remote/RemotePages.h"

namespace pupitre {

using namespace display;

namespace {

constexpr double ActionFrame = EditingCell::ActionWidth;
const Color Anchor{0x7FB8F0, 0.6};

struct Look {
    std::optional<Color> fill;
    std::optional<Color> stroke;
    double width;
};

// Red marks an empty cell that is taken, but only in PersoOff and PersoOn: a selected or hovered
// cell keeps its own colours whatever the flag says.
Look lookOf(mcAction::Appearance state, bool empty, bool taken) {
    using E = mcAction::Appearance;
    switch (state) {
    case E::PersoSel: return {std::nullopt, Color{0xF0A830, 1}, 3};
    case E::PersoSel2: return {Color{0x2D7FD3, 0.55}, Color{0x7FB8F0, 1}, 2};
    case E::PersoOver: return {Color{0x2D7FD3, 0.35}, Color{0xF0A830, 1}, 2};
    case E::PersoOff:
    case E::PersoOn:
        if (empty && taken) return {Color{0xC0392B, 0.24}, Color{0xC0392B, 0.5}, 1};
        if (empty) return {Color{0xFFFFFF, 0.04}, Color{0x8A949E, 0.45}, 1};
        return {std::nullopt, std::nullopt, 1};
    }
    return {std::nullopt, std::nullopt, 1};
}

} // namespace

EditingCell::EditingCell(std::string pos) : mcAction(std::move(pos), nullptr, pugi::xml_node()) {
    area_ = add<RectElement>("zone", Rect{-EmptyWidth / 2, -EmptyHeight / 2, EmptyWidth, EmptyHeight},
                             std::nullopt);
    mark_ = add<RectElement>("etat", Rect{-EmptyWidth / 2, -EmptyHeight / 2, EmptyWidth, EmptyHeight},
                               std::nullopt);
    // Together with the same call on the anchor frame, this leaves area_ as the rectangle that
    // takes the finger.
    mark_->setPointerTransparent(true);
    anchor_ = add<RectElement>("ancre", Rect{-EmptyWidth / 2, -EmptyHeight / 2, EmptyWidth, EmptyHeight},
                              std::nullopt, Anchor, 1);
    anchor_->setPointerTransparent(true);
    setAppearance(Appearance::PersoOn);
}

const char* EditingCell::stateName(Appearance state) {
    switch (state) {
    case Appearance::PersoOff: return "PersoOff";
    case Appearance::PersoOn: return "PersoOn";
    case Appearance::PersoSel: return "PersoSel";
    case Appearance::PersoSel2: return "PersoSel2";
    case Appearance::PersoOver: return "PersoOver";
    }
    return "";
}

void EditingCell::showAction(XmlDocument page, pugi::xml_node action) {
    // The cell holds the document itself, because ActionElement is only valid while its tree
    // exists.
    page_ = std::move(page);
    ActionElement = action;
    iElement = RemotePages::integer(recordField("Kctn")).value_or(0);
    KMateriel = recordField("KMtrl");
    std::string kind = recordField("Vnc");
    ApprentissagePossible = kind == ActionKinds::Standard ||
                            (kind == ActionKinds::Advanced && recordField("Cmprtmnt") == Behaviours::Command);
    // The state is kept, but it has to be drawn again: the key may have changed, and with it the
    // frame's size.
    setAppearance(appearance);
}

// The taken flag stays as it was; it is the editor's next marking pass that brings it up to date.
void EditingCell::makeEmpty() {
    supprSkin();
    ActionElement = pugi::xml_node();
    page_ = nullptr;
    iElement = 0;
    KMateriel.clear();
    ApprentissagePossible = false;
    setAppearance(Appearance::PersoOn);
}

void EditingCell::setAppearance(Appearance state) {
    appearance = state;
    setText("etat", stateName(state));
    bool empty = isEmpty();
    Look look = lookOf(state, empty, taken_);
    double w = empty ? EmptyWidth : ActionFrame, h = empty ? EmptyHeight : ActionFrame;
    mark_->setRect(Rect{-w / 2, -h / 2, w, h});
    mark_->setFill(look.fill);
    mark_->setStroke(look.stroke, look.width);
    anchor_->setVisible(!empty);
    // The flag may still be set from a time when the cell was empty, so the text is "1" only if
    // the cell is empty now.
    setText("prise", taken_ && empty ? "1" : "0");
    // The frames are drawn over the action's picture.
    bringToFront(anchor_);
    bringToFront(mark_);
}

void EditingCell::setTaken(bool taken) {
    if (taken == taken_) return;
    taken_ = taken;
    setAppearance(appearance);
}

// A 100 by 40 key centred on a cell at (200, 100) takes the area from (150, 80) to (250, 120);
// uncentred, it starts at the point itself.
Rect EditingCell::footprintOf(double width, double height, bool centred) const {
    if (!centred) return {x(), y(), width, height};
    return {x() - width / 2, y() - height / 2, width, height};
}

std::optional<Rect> EditingCell::footprint(bool centred) const {
    if (isEmpty()) return std::nullopt;
    auto* picture = clipSkin ? dynamic_cast<const PictureElement*>(clipSkin->getChildByName("image")) : nullptr;
    // Until the picture is there its size is unknown, so a standard 64 by 64 key stands for it.
    if (!picture || !picture->picture()) return footprintOf(ActionFrame, ActionFrame, centred);
    return Rect{x() + clipSkin->x(), y() + clipSkin->y(), double(picture->picture()->width()),
                double(picture->picture()->height())};
}

} // namespace pupitre
