#pragma once

#include "shell/mcBoutonInterface.h"

#include <functional>

namespace pupitre {

// A skinned element that acts when tapped: a press dims it (half opacity), the release undims
// it and then runs the tap callback, which may remove the button (the callback is the last thing
// it does). In place of wiring `boutonMouseDown` / `boutonMouseUp` by hand. Made with addButton:
//
//   addButton(app_, *this, {.name = "BtnConnexion", .skin = "mcBtnMenuStd",
//                           .captions = {g.getMsg("fTxtConnexion")}, .tap = [this] { gotoConnexion(); }});
//
// A release that reaches the button from a press begun elsewhere acts too, as with any release
// of the panel.
class SkinnedButton : public mcBoutonInterface {
public:
    using Tap = std::function<void()>;

    explicit SkinnedButton(ScreenContext& app, Tap onTap = nullptr);

    void setOnTap(Tap onTap) { onTap_ = std::move(onTap); }

private:
    Tap onTap_;
};

// Everything a button is made of. The name is set after the skin is loaded (loading names the
// element after its skin).
struct ButtonOptions {
    std::string name;
    std::string skin;
    std::vector<std::string> captions = {};
    SkinnedButton::Tap tap = nullptr;
    double x = 0, y = 0;
    bool visible = true;
    FinChargementListener* notify = nullptr;
    bool selected = false;
    bool click = false;
};

// Adds a button as the last child of parent.
SkinnedButton* addButton(ScreenContext& app, display::Element& parent, ButtonOptions options);
// Adds a skinned element that is not tapped (a background, a title, an element that acts on the
// press itself): the same options without a tap.
mcBoutonInterface* addSkinned(ScreenContext& app, display::Element& parent, ButtonOptions options);

} // namespace pupitre
