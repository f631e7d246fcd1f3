#pragma once

#include "shell/Globals.h"
#include "shell/PagedList.h"

namespace pupitre {

namespace display {
struct Event;
}

// What an actions layer and a page navigator need of the remote view that owns them: the
// remote-page document, the page shown and the last page, page turning, swipes, and (in the
// single-remote view only) the activity list.
class RemotePageOwner {
public:
    RemotePageOwner() = default;
    // The page turner draws through this owner.
    RemotePageOwner(const RemotePageOwner&) = delete;
    RemotePageOwner& operator=(const RemotePageOwner&) = delete;
    virtual ~RemotePageOwner() = default;

    XmlDocument lvMesActions;
    // The page shown, from 0; set without drawing, and not bounded ("QOR:PAGE-" commands).
    int iCurPage() const { return pages_.currentPage(); }
    void setCurPage(int page) { pages_.setCurrentPage(page); }
    // The last page, from 0.
    int iMaxPage() const { return pages_.lastPage(); }
    void setMaxPage(int last) { pages_.setPageCount(last + 1); }

    // Draws the page at iCurPage.
    virtual void afficheMatrice() = 0;
    // Shows page n, counted from 1 ("QOR:PAGE-" commands).
    virtual void gotoPage(int n) = 0;
    // A swipe over the view (offsetX / offsetY of the event: -1, 0 or +1).
    virtual void onSwipe(const display::Event& gesture) = 0;
    // "QOR:ACTIVITES": only the single-remote view has an activity list.
    virtual void afficheActivites() {}

protected:
    // Turns pages toward the left (the next) and the right, one at a time, and draws the page.
    PagedList pages_{{.axis = PagedList::Axis::Horizontal, .draw = [this](int) { afficheMatrice(); }}};
};

} // namespace pupitre
