/*
 * Turns a described bar element into a skinned element on the bar, and gives the bar layout the
 * skin sizes it places elements by.
 */
#include "menus/MenuBarButton.h"

#include "shell/ScreenContext.h"
#include "shell/mcBoutonInterface.h"
#include "shell/SkinEntry.h"

namespace pupitre {

mcBoutonInterface* addBarButton(ScreenContext& app, display::Element& bar, const BarElement& element, bool selected,
                                SkinnedButton::Tap onTap) {
    std::vector<std::string> captions;
    if (!element.captionKey.empty()) captions.push_back(app.texts.getMsg(element.captionKey));
    ButtonOptions options{.name = element.name,
                          .skin = element.skin,
                          .captions = captions,
                          .tap = std::move(onTap),
                          .x = element.x,
                          .y = element.y,
                          .visible = element.visible,
                          .selected = selected};
    // An element without a callback stays a plain skinned element, so its caller can attach
    // handlers of its own.
    if (options.tap) return addButton(app, bar, std::move(options));
    return addSkinned(app, bar, std::move(options));
}

MenuBarLayout::SkinSize skinSizes(ScreenContext& app) {
    // The context is held by reference and the skin is read at each call, so the context must
    // outlive the returned function.
    return [&app](const std::string& skin) {
        return MenuBarLayout::Size{SkinEntry::width(app.terminal.skinXML(), skin), SkinEntry::height(app.terminal.skinXML(), skin)};
    };
}

} // namespace pupitre
