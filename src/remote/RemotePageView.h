#pragma once

#include "remote/RemotePageOwner.h"
#include "service/ServiceAnswer.h"
#include "service/ServiceRequests.h"
#include "shell/LatestRequest.h"

namespace pupitre {

struct ScreenContext;
class NavigateurPageTelco;
class mcActions;
class mcBoutonInterface;
namespace display {
class Element;
struct Event;
} // namespace display

// The page rules the three remote views share: the remote-page document read, the page
// navigator set up and placed, the actions layer made anew at every page draw, pages turned by
// horizontal swipes.
class RemotePageView : public RemotePageOwner {
public:
    // Shows page n, counted from 1, without bounds checks ("QOR:PAGE-" commands).
    void gotoPage(int n) override;
    // Ends a pending press without sending.
    void stopAction();
    // Updates what shows around the page.
    virtual void gestionActivation() = 0;
    mcActions* actionsLayer() const;

    mcBoutonInterface* mcFondTelco = nullptr;
    NavigateurPageTelco* NavigateurPage = nullptr;
    display::ElementRef mcActionsRef;

protected:
    RemotePageView(ScreenContext& app, display::Element& view) : app_(app), view_(view) {}

    // Requests the remote-page document; only the latest request's answer is taken. Its page is
    // drawn anew (redraw false), or the layer in place redraws from it (true, after an edit).
    void loadDocument(const ServiceRequests::Request& request, bool redraw);
    // Takes a remote-page document; a failure or a `Msg` answer is dropped without a word and
    // leaves the page as it is.
    bool readDocument(const ServiceAnswer& answer);
    // The navigator for iMaxPage at y, against the background's right edge online, centred on
    // it in local mode, its cursor on iCurPage.
    void placeNavigator(double y);
    // Replaces the actions layer by a new one just above the background, at (x, y) on the grid,
    // and builds the current page. The engine is left ready for a press first.
    mcActions* replaceLayer(double x, double y, const XmlDocument& grid, bool editMode = false);
    // Turns the page for a horizontal swipe; false for a vertical one.
    bool turnPage(const display::Event& gesture);
    // The layer in place redraws from the document just read (after an edit).
    virtual void redrawLayer();

    ScreenContext& app_;

private:
    void prepareActions(const ServiceAnswer& answer);
    void afficheActions(const ServiceAnswer& answer);

    display::Element& view_;
    LatestRequest actions_;
};

} // namespace pupitre
