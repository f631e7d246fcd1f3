#include "menus/MenuBarButton.h"

#include "shell/Application.h"
#include "shell/mcBoutonInterface.h"
#include "shell/SkinEntry.h"

namespace pupitre {

mcBoutonInterface* addBarButton(Application& app, display::Element& bar, const BarElement& element, bool selected,
                                SkinnedButton::Tap onTap) {
    mcBoutonInterface* button =
        onTap ? bar.add<SkinnedButton>(app, std::move(onTap)) : bar.add<mcBoutonInterface>(app);
    std::vector<std::string> captions;
    if (!element.captionKey.empty()) captions.push_back(app.globals.getMsg(element.captionKey));
    button->chargeSkin(element.skin, selected, false, nullptr, captions);
    button->setName(element.name);
    button->setPosition(element.x, element.y);
    button->setVisible(element.visible);
    return button;
}

MenuBarLayout::SkinSize skinSizes(Application& app) {
    return [&app](const std::string& skin) {
        return MenuBarLayout::Size{SkinEntry::width(app.globals.skinXML(), skin), SkinEntry::height(app.globals.skinXML(), skin)};
    };
}

} // namespace pupitre
