/*
 * Passes requests from screens on to the root, switches the front screen and takes screens off the
 * display. Until the root is attached, steps do nothing and queries answer with null, false or no
 * state. A switch calls hideFront and then showFront, which share the current and replaced screen
 * references. Closing detaches a screen at once but parks it in a list, which a posted call
 * empties later.
 */
#include "shell/Navigation.h"

#include "shell/mcRacine.h"

namespace pupitre {

using namespace display;

void Navigation::gotoEtat(RootState state) {
    if (root_) root_->gotoEtat(state);
}

std::optional<RootState> Navigation::currentState() const {
    if (!root_) return std::nullopt;
    return root_->currentState();
}

void Navigation::gotoAccueil() {
    if (root_) root_->gotoAccueil();
}

void Navigation::showHomeButton(bool visible) {
    if (root_) root_->showHomeButton(visible);
}

void Navigation::ioErrorHandlerInternet() {
    if (root_) root_->ioErrorHandlerInternet();
}

bool Navigation::holdsConfiguration() const { return root_ && root_->holdsConfiguration(); }

void Navigation::cancelSignIn() {
    if (root_) root_->cancelSignIn();
}

void Navigation::close(Element& screen) {
    Element* parent = screen.parent();
    if (!parent) return;
    std::unique_ptr<Element> held = parent->removeChild(&screen);
    // Only a screen actually handed over by its parent is queued, so closing it again cannot queue
    // it twice.
    if (!held) return;
    closed_.push_back(std::move(held));
    // Only the first screen in an empty list posts the call; others closed before it runs are
    // destroyed with it.
    if (closed_.size() == 1) loop_.post(alive_.wrap([this] { dropClosed(); }));
}

void Navigation::whenClosed(Element& screen, std::function<void()> closed) {
    // The target is compared because a removal event from an element inside the screen may reach
    // this handler too.
    screen.on(EventType::Removed, [&screen, closed = std::move(closed)](Event& e) {
        if (e.target == &screen) closed();
    });
}

void Navigation::dropClosed() {
    // The list is emptied by the swap before anything is destroyed, so a close made by a
    // destructor neither alters the vector being cleared nor misses its own posted call.
    std::vector<std::unique_ptr<Element>> gone;
    gone.swap(closed_);
    // A screen destroyed here may close another: that one goes on the next turn.
    gone.clear();
}

// The null test matters before the root is attached, when a null element would otherwise equal
// root_.
bool Navigation::isRootLayer(const Element* element) const { return element && element == root_; }

void Navigation::hideFront() {
    // Recorded before masquer, so code run by the hiding screen already sees itself as the origin.
    // ModuleCourant_ keeps naming it until showFront.
    ModuleOrigine_ = ModuleCourant_;
    if (FrontScreen* front = moduleCourant()) front->masquer();
}

void Navigation::showFront(Element* screen) {
    // Set before afficher, so inFront is already true for the screen while it shows itself. An
    // element that is not a FrontScreen still becomes current but gets no call.
    ModuleCourant_ = ElementRef(screen);
    if (FrontScreen* front = moduleCourant()) front->afficher(true);
}

Element* Navigation::homeScreen() const { return root_ ? root_->clipAccueil.get() : nullptr; }
Element* Navigation::multiRemote() const { return root_ ? root_->clipTelecommandes.get() : nullptr; }
Element* Navigation::singleRemote() const { return root_ ? root_->clipTelcoUnique.get() : nullptr; }
Element* Navigation::individualRemote() const { return root_ ? root_->clipTelcoIndiv.get() : nullptr; }
Element* Navigation::groupsScreen() const { return root_ ? root_->clipDomotique.get() : nullptr; }
Element* Navigation::scenesScreen() const { return root_ ? root_->clipFUTRONIX.get() : nullptr; }
Element* Navigation::banner() const { return root_ ? root_->clipFondBandeauH.get() : nullptr; }
Element* Navigation::avMenuBar() const { return root_ ? root_->clipSequencesAV.get() : nullptr; }
RefreshableView* Navigation::bannerView() const { return root_ ? root_->banner.get() : nullptr; }
StatusBarView* Navigation::statusBar() const { return root_ ? root_->statusBar.get() : nullptr; }
DomMenuView* Navigation::domMenu() const { return root_ ? root_->domMenu.get() : nullptr; }
AvRoomChangeView* Navigation::avRoomChange() const { return root_ ? root_->avRoomChange.get() : nullptr; }
DomRoomChangeView* Navigation::domRoomChange() const { return root_ ? root_->domRoomChange.get() : nullptr; }

} // namespace pupitre
