/*
 * Gives an action element its picture: an empty holder is put in place at once, and the position
 * and frame, which depend on the picture's size, follow when the load answers. The PictureLoaded
 * event then tells listeners that the size is known.
 */
#include "remote/affichageAction.h"

#include "engine/ActionKinds.h"
#include "platform/display/PictureElement.h"
#include "platform/display/RectElement.h"
#include "remote/mcAction.h"
#include "shell/ScreenContext.h"

namespace pupitre {

using namespace display;

namespace {

constexpr std::uint32_t FrameColour = 0xFF0000;
constexpr double FrameWidth = 2;

std::string picturePath(const TerminalSettings& g, const mcAction& element) {
    if (element.recordField("Vnc") == ActionKinds::Advanced) return g.getBtnActionRep() + element.recordField("Kctn") + ".png";
    return g.getSkinRep() + element.recordField("KBtn") + ".png";
}

} // namespace

void affichageAction::chargeSkin(ScreenContext& app, mcAction& element, bool editMode) {
    if (element.clipSkin) element.clipSkin->removeFromParent();
    Element* container = element.add<Element>("clipSkin");
    element.clipSkin = container;
    // Both choices are made now and captured by value, so the callback does not need the action
    // element or the settings again.
    bool framed = editMode && element.recordField("KBtn") == EmptyActionSkin;
    bool centred = !element.recordField("PsMtrc").empty() && !app.terminal.PosManuelAction();
    std::string path = picturePath(app.terminal, element);
    auto* picture = container->add<PictureElement>("image");
    picture->setSource(path);
    // The picture element belongs to the container, so the callback may use it only after this
    // reference has given the container back.
    ElementRef alive(container);
    app.platform.pictures().load(path, [alive, picture, framed, centred](const PictureResult& result) {
        // The element may have gone with its page; a missing picture leaves it empty.
        Element* holder = alive.get();
        if (!holder || !result.ok) return;
        picture->setPicture(result.picture);
        double w = result.picture->width(), h = result.picture->height();
        // An 80 by 60 picture moves to (-40, -30), which puts its middle on the point.
        if (centred) holder->setPosition(-w / 2, -h / 2);
        if (framed)
            holder->add<RectElement>("cadre", Rect{0, 0, w, h}, std::nullopt, Color{FrameColour, 1}, FrameWidth);
        // Whoever lays keys out hears that this one now has its size. Nothing follows.
        [[maybe_unused]] bool stays = holder->dispatch(EventType::PictureLoaded);
    });
}

} // namespace pupitre
