#pragma once

#include "platform/display/Element.h"

namespace pupitre {

// A screen that can be the front screen (`ModuleCourant`): home, remote views, individual
// remote, module groups, lighting scenes.
class FrontScreen : public display::Element {
public:
    using display::Element::Element;
    virtual void afficher(bool flag) = 0;
    virtual void masquer() = 0;
};

} // namespace pupitre
