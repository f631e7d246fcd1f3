#pragma once

#include "menus/MenuBarLayout.h"
#include "shell/SkinnedButton.h"

namespace pupitre {

struct ScreenContext;
class mcBoutonInterface;
namespace display {
class Element;
}

// Adds a bar element as a skinned element under the bar, captioned from the catalogue: a
// button that dims while pressed and acts on release when it has a tap callback.
mcBoutonInterface* addBarButton(ScreenContext& app, display::Element& bar, const BarElement& element, bool selected,
                                SkinnedButton::Tap onTap = nullptr);

// The bar layout's view of the skin: each skin name's size.
MenuBarLayout::SkinSize skinSizes(ScreenContext& app);

} // namespace pupitre
