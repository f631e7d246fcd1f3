/*
 * Shows a remote's pages as a row of dots and turns a release on a dot into a page change. The
 * dots are made once and only shown or hidden afterwards; init must run before a dot is marked,
 * because it drops the mark. A tap marks the dot first, then sets the owner's page and has it
 * draw.
 */
#include "remote/NavigateurPageTelco.h"

#include "remote/CurseurNavigateur.h"
#include "remote/RemotePageOwner.h"

#include <algorithm>

namespace pupitre {

using namespace display;

NavigateurPageTelco::NavigateurPageTelco(ScreenContext& app, RemotePageOwner& owner)
    : Element("NavigateurPage"), owner_(owner) {
    for (int i = 0; i < Slots; ++i) {
        auto* dot = add<CurseurNavigateur>(app, "Page" + std::to_string(i));
        dot->setPosition(FirstDotX + DotStep * i, 0);
        dot->setVisible(false);
        if (i < VisibleSlots) dot->on(EventType::Release, [this, dot](Event&) { gotoPage(*dot); });
        slots_[std::size_t(i)] = dot;
    }
}

void NavigateurPageTelco::init(int lastPage) {
    CurPage = nullptr;
    for (CurseurNavigateur* dot : slots_) dot->setVisible(false);
    if (lastPage <= 0) {
        navigateurWidth = 0;
        return;
    }
    // A last page of 9 is capped to 7: dots 0 to 7 show, and the width below is read from slot 8,
    // at x 270.
    int last = std::min(lastPage, VisibleSlots - 1);
    for (int i = 0; i <= last; ++i) {
        slots_[std::size_t(i)]->setVisible(true);
        slots_[std::size_t(i)]->estSelectionne(false);
    }
    // The x of the slot after the last shown dot.
    navigateurWidth = slots_[std::size_t(last + 1)]->x();
}

void NavigateurPageTelco::mark(CurseurNavigateur* dot) {
    if (CurPage) CurPage->estSelectionne(false);
    dot->estSelectionne(true);
    CurPage = dot;
}

void NavigateurPageTelco::positionnerCurseur(const std::string& index) {
    auto* dot = dynamic_cast<CurseurNavigateur*>(getChildByName("Page" + index));
    if (dot) mark(dot);
}

void NavigateurPageTelco::gotoPage(CurseurNavigateur& dot) {
    if (!dot.visible()) return;
    mark(&dot);
    // The page index is the single character after "Page".
    owner_.setCurPage(dot.name()[4] - '0');
    owner_.afficheMatrice();
}

} // namespace pupitre
