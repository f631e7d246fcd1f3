#pragma once

#include "platform/display/Element.h"

#include <array>
#include <string>

namespace pupitre {

struct ScreenContext;
class CurseurNavigateur;
class RemotePageOwner;

// The row of page dots at the bottom of a remote view: how many pages the remote has, which one
// is shown, and a tap on a dot turns to its page. Slots Page0 to Page7 can be shown; Page8 only
// measures the width of eight dots and can be marked.
class NavigateurPageTelco : public display::Element {
public:
    static constexpr int Slots = 9;
    static constexpr int VisibleSlots = 8;
    // Dot centres, one step apart; the first one step from the left edge, so that the dots
    // lie in the middle of navigateurWidth.
    static constexpr double FirstDotX = 30;
    static constexpr double DotStep = 30;

    NavigateurPageTelco(ScreenContext& app, RemotePageOwner& owner);

    // Sets the dots up for the remote's last page index.
    void init(int lastPage);
    // Marks the dot of a page index; an index without a slot leaves the navigator unchanged.
    void positionnerCurseur(const std::string& index);
    void positionnerCurseur(int index) { positionnerCurseur(std::to_string(index)); }
    void gotoPage(CurseurNavigateur& dot);

    CurseurNavigateur* slot(int i) const { return slots_.at(std::size_t(i)); }
    CurseurNavigateur* CurPage = nullptr;
    double navigateurWidth = 0;

private:
    void mark(CurseurNavigateur* dot);

    RemotePageOwner& owner_;
    std::array<CurseurNavigateur*, Slots> slots_{};
};

} // namespace pupitre
