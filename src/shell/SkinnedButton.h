#pragma once

#include "shell/mcBoutonInterface.h"

#include <functional>

namespace pupitre {

// A skinned element that acts when tapped: a press dims it (half opacity), the release undims
// it and then runs the tap callback, which may remove the button (the callback is the last thing
// it does). In place of wiring `boutonMouseDown` / `boutonMouseUp` by hand:
//
//   auto* b = add<SkinnedButton>(app_, [this] { gotoConnexion(); });
//   b->chargeSkin("mcBtnMenuStd", false, false, nullptr, {app_.globals.getMsg("fTxtConnexion")});
//   b->setName("BtnConnexion");
//
// A release that reaches the button from a press begun elsewhere acts too, as with any release
// of the panel.
class SkinnedButton : public mcBoutonInterface {
public:
    using Tap = std::function<void()>;

    explicit SkinnedButton(Application& app, Tap onTap = nullptr);

    void setOnTap(Tap onTap) { onTap_ = std::move(onTap); }

private:
    Tap onTap_;
};

} // namespace pupitre
