/*
 * Carries a remote-page document from its request to the screen. A fresh load draws the page
 * through afficheMatrice, while a reload after an edit redraws the layer in place and then
 * refreshes what surrounds it through gestionActivation. Both paths go through readDocument, which
 * replaces the document and the last page together, so page turning and drawing work from the same
 * data.
 */
#include "remote/RemotePageView.h"

#include "engine/Emetteur.h"
#include "remote/NavigateurPageTelco.h"
#include "remote/RemotePages.h"
#include "remote/mcActions.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/mcBoutonInterface.h"

namespace pupitre {

using namespace display;

mcActions* RemotePageView::actionsLayer() const { return dynamic_cast<mcActions*>(mcActionsRef.get()); }

void RemotePageView::gotoPage(int n) {
    setCurPage(n - 1);
    afficheMatrice();
}

void RemotePageView::stopAction() {
    if (mcActions* layer = actionsLayer()) layer->stopAction();
}

void RemotePageView::loadDocument(const ServiceRequests::Request& request, bool redraw) {
    app_.requests.send(request, actions_.latest([this, redraw](const ServiceAnswer& answer) {
        if (redraw) afficheActions(answer);
        else prepareActions(answer);
    }));
}

void RemotePageView::prepareActions(const ServiceAnswer& answer) {
    if (readDocument(answer)) afficheMatrice();
}

void RemotePageView::afficheActions(const ServiceAnswer& answer) {
    if (!readDocument(answer)) return;
    redrawLayer();
    gestionActivation();
}

void RemotePageView::redrawLayer() {
    if (mcActions* layer = actionsLayer()) layer->afficheActions(*this);
}

bool RemotePageView::readDocument(const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msg = AnswerRules::Msg::Drop}))
        return false;
    lvMesActions = answer.document;
    setMaxPage(RemotePages::lastPage(answer.root()));
    return true;
}

void RemotePageView::placeNavigator(double y) {
    if (!NavigateurPage) return;
    // init comes first: it computes the width used below and clears the mark that
    // positionnerCurseur then sets. With a background 400 wide and three dots, the dots take 120,
    // so x is 280 online and 140 in local mode.
    NavigateurPage->init(iMaxPage());
    double width = mcFondTelco ? mcFondTelco->getWidth() : 0, dots = NavigateurPage->navigateurWidth;
    NavigateurPage->setPosition(app_.session.localMode() ? (width - dots) / 2 : width - dots, y);
    NavigateurPage->positionnerCurseur(iCurPage());
}

mcActions* RemotePageView::replaceLayer(double x, double y, const XmlDocument& grid, bool editMode) {
    // A page change always leaves the layer ready for a press; the old layer's repeat goes with it.
    app_.emetteur.pageLaidOut();
    if (Element* old = mcActionsRef.get()) old->removeFromParent();
    // A background that is not found counts as index 0, so the layer goes in at 1.
    auto index = view_.childIndex(mcFondTelco).value_or(0) + 1;
    auto* layer = static_cast<mcActions*>(view_.addChildAt(std::make_unique<mcActions>(app_, *this), index));
    mcActionsRef = ElementRef(layer);
    layer->setPosition(x, y);
    // Grid and mode are set before afficheActions, which builds the page.
    layer->MatriceCourante = grid;
    layer->editMode = editMode;
    layer->afficheActions(*this);
    return layer;
}

bool RemotePageView::turnPage(const Event& gesture) {
    if (gesture.offsetX == 0) return false;
    pages_.swiped(gesture.offsetX, 0);
    return true;
}

} // namespace pupitre
