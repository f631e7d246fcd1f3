#pragma once

#include "shell/Globals.h"

namespace pupitre {

namespace display {
struct Event;
}

// What an actions layer and a page navigator need of the remote view that owns them: the
// remote-page document, the page shown and the last page, page turning, swipes, and (in the
// single-remote view only) the activity list.
class RemotePageOwner {
public:
    virtual ~RemotePageOwner() = default;

    XmlDocument lvMesActions;
    int iCurPage = 0; // page shown, from 0
    int iMaxPage = 0; // last page, from 0

    // Draws the page at iCurPage.
    virtual void afficheMatrice() = 0;
    // Shows page n, counted from 1 ("QOR:PAGE-" commands).
    virtual void gotoPage(int n) = 0;
    // A swipe over the view (offsetX / offsetY of the event: -1, 0 or +1).
    virtual void onSwipe(const display::Event& gesture) = 0;
    // "QOR:ACTIVITES": only the single-remote view has an activity list.
    virtual void afficheActivites() {}
};

} // namespace pupitre
