/*
 * Shows one grid point of the placement editor and holds the action placed there, if there is one.
 * Filling, emptying and marking the cell all end in setEtat, which turns the state, the key and
 * the taken flag into frame sizes, colours and texts. A key of 0 means an empty cell, so iElement
 * must be up to date before each redraw. The footprint methods then tell how much room the cell's
 * key takes.
 */
#include "editing/CelluleEdition.h"

#include "engine/ActionKinds.h"
#include "engine/Behaviours.h"
#include "platform/display/PictureElement.h"
#include "platform/display/RectElement.h"
#include "remote/RemotePages.h"

namespace pupitre {

using namespace display;

namespace {

constexpr double ActionFrame = CelluleEdition::LargeurAction;
const Color Anchor{0x7FB8F0, 0.6};

struct Look {
    std::optional<Color> fill;
    std::optional<Color> stroke;
    double width;
};

// The taken flag counts only for an empty cell in PersoOff or PersoOn; the selection and hover
// looks ignore it. An action in those two states gets neither fill nor stroke, which leaves its
// picture bare.
Look lookOf(mcAction::Etat state, bool empty, bool taken) {
    using E = mcAction::Etat;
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

CelluleEdition::CelluleEdition(std::string pos) : mcAction(std::move(pos), nullptr, pugi::xml_node()) {
    zone_ = add<RectElement>("zone", Rect{-LargeurVide / 2, -HauteurVide / 2, LargeurVide, HauteurVide},
                             std::nullopt);
    marque_ = add<RectElement>("etat", Rect{-LargeurVide / 2, -HauteurVide / 2, LargeurVide, HauteurVide},
                               std::nullopt);
    // The state mark lies above zone_ and would otherwise catch the finger in its place.
    marque_->setPointerTransparent(true);
    ancre_ = add<RectElement>("ancre", Rect{-LargeurVide / 2, -HauteurVide / 2, LargeurVide, HauteurVide},
                              std::nullopt, Anchor, 1);
    ancre_->setPointerTransparent(true);
    setEtat(Etat::PersoOn);
}

const char* CelluleEdition::nomEtat(Etat state) {
    switch (state) {
    case Etat::PersoOff: return "PersoOff";
    case Etat::PersoOn: return "PersoOn";
    case Etat::PersoSel: return "PersoSel";
    case Etat::PersoSel2: return "PersoSel2";
    case Etat::PersoOver: return "PersoOver";
    }
    return "";
}

void CelluleEdition::montre(XmlDocument page, pugi::xml_node action) {
    page_ = std::move(page);
    ActionElement = action;
    // A key that is no integer falls back to 0, and the cell then counts as empty although its
    // node is set.
    iElement = RemotePages::integer(recordField("Kctn")).value_or(0);
    KMateriel = recordField("KMtrl");
    std::string kind = recordField("Vnc");
    ApprentissagePossible = kind == ActionKinds::Standard ||
                            (kind == ActionKinds::Advanced && recordField("Cmprtmnt") == Behaviours::Command);
    setEtat(etat);
}

void CelluleEdition::vide() {
    supprSkin();
    // The node is only a handle into the document, so it is dropped before page_ lets the document
    // go.
    ActionElement = pugi::xml_node();
    page_ = nullptr;
    iElement = 0;
    KMateriel.clear();
    ApprentissagePossible = false;
    setEtat(Etat::PersoOn);
}

void CelluleEdition::setEtat(Etat state) {
    etat = state;
    setText("etat", nomEtat(state));
    bool empty = estVide();
    Look look = lookOf(state, empty, prise_);
    // With an action the mark is 64 by 64 and runs from -32 to 32 around the grid point; without
    // one it is 32 by 33.
    double w = empty ? LargeurVide : ActionFrame, h = empty ? HauteurVide : ActionFrame;
    marque_->setRect(Rect{-w / 2, -h / 2, w, h});
    marque_->setFill(look.fill);
    marque_->setStroke(look.stroke, look.width);
    ancre_->setVisible(!empty);
    setText("prise", prise_ && empty ? "1" : "0");
    // The frames are drawn over the action's picture.
    bringToFront(ancre_);
    // Raised last, so the state mark ends up above the anchor frame.
    bringToFront(marque_);
}

void CelluleEdition::setPrise(bool taken) {
    if (taken == prise_) return;
    prise_ = taken;
    setEtat(etat);
}

// For a cell at (100, 80) and a 64 by 64 key, the centred area starts at (68, 48); otherwise (100,
// 80) is its top left corner.
Rect CelluleEdition::empriseDe(double width, double height, bool centred) const {
    if (!centred) return {x(), y(), width, height};
    return {x() - width / 2, y() - height / 2, width, height};
}

std::optional<Rect> CelluleEdition::emprise(bool centred) const {
    if (estVide()) return std::nullopt;
    auto* picture = clipSkin ? dynamic_cast<const PictureElement*>(clipSkin->getChildByName("image")) : nullptr;
    if (!picture || !picture->picture()) return empriseDe(ActionFrame, ActionFrame, centred);
    // The skin's own offset places a loaded picture, so centred plays no part here.
    return Rect{x() + clipSkin->x(), y() + clipSkin->y(), double(picture->picture()->width()),
                double(picture->picture()->height())};
}

} // namespace pupitre
