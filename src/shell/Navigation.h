#pragma once

#include "platform/Alive.h"
#include "platform/Loop.h"
#include "platform/display/Element.h"
#include "shell/FrontScreen.h"
#include "shell/RootState.h"
#include "shell/RootViews.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pupitre {

class mcRacine;

// The one place that changes the front screen (`ModuleCourant`), the one it replaced
// (`ModuleOrigine`) and its kind (`TypeEcran`), and what screens may ask of the root: its
// steps, the way home, the home button, and the top-level screens other screens talk to. The
// root is attached once it is built; before that the top-level screens read as absent. It is
// also the one way a screen leaves the display.
class Navigation {
public:
    explicit Navigation(Loop& loop) : loop_(loop) {}
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    void attach(mcRacine& root) { root_ = &root; }

    // The one way a screen leaves the display, whether it ends itself (its Close) or the screen
    // that opened it ends it: it is taken off the tree at once, so that no path, press or paint
    // finds it and its opener is told now, and destroyed on the next turn of the loop, once the
    // code that asked (often a handler of the screen's own) has returned. A screen already off
    // the tree is left alone.
    void close(display::Element& screen);
    // What the opener of a screen does when the screen is taken off the tree, by whomever. The
    // opener wraps `closed` in its own Alive: the screen may outlive it.
    static void whenClosed(display::Element& screen, std::function<void()> closed);
    // Destroys at once the screens closed and not yet destroyed: the application's end, before
    // the roles they use go.
    void dropClosed();

    // The root's steps.
    void gotoEtat(RootState state);
    // None before the root is attached.
    std::optional<RootState> currentState() const;
    void gotoAccueil();
    void showHomeButton(bool visible);
    void ioErrorHandlerInternet();
    // Signing in again may be given up while a configuration is held; giving it up goes back.
    bool holdsConfiguration() const;
    void cancelSignIn();

    // The front screen, the one it replaced and its kind ("", "AV" or "DOM").
    const display::ElementRef& ModuleCourant() const { return ModuleCourant_; }
    const display::ElementRef& ModuleOrigine() const { return ModuleOrigine_; }
    FrontScreen* moduleCourant() const { return dynamic_cast<FrontScreen*>(ModuleCourant_.get()); }
    FrontScreen* moduleOrigine() const { return dynamic_cast<FrontScreen*>(ModuleOrigine_.get()); }
    bool inFront(const display::Element* screen) const { return screen && ModuleCourant_.get() == screen; }
    const std::string& TypeEcran() const { return TypeEcran_; }
    void setTypeEcran(std::string kind) { TypeEcran_ = std::move(kind); }

    // A menu's switch, in two halves so that the menu redraws its titles in between: the front
    // screen hides and becomes the one replaced; then the new one is shown in front.
    void hideFront();
    void showFront(display::Element* screen);
    // The root's placing of a screen in front, without showing it again.
    void setFront(display::ElementRef screen) { ModuleCourant_ = std::move(screen); }
    // Forgets the screen replaced (nothing is handed back to it).
    void forgetOrigin() { ModuleOrigine_ = {}; }

    // Whether an element is the root itself, under which the top-level screens lie.
    bool isRootLayer(const display::Element* element) const;

    // The top-level screens, null while absent.
    display::Element* homeScreen() const;
    display::Element* multiRemote() const;
    display::Element* singleRemote() const;
    display::Element* individualRemote() const;
    display::Element* groupsScreen() const;
    display::Element* scenesScreen() const;
    display::Element* banner() const;
    display::Element* avMenuBar() const;
    RefreshableView* bannerView() const;
    StatusBarView* statusBar() const;
    DomMenuView* domMenu() const;
    AvRoomChangeView* avRoomChange() const;
    DomRoomChangeView* domRoomChange() const;

private:
    Loop& loop_;
    std::vector<std::unique_ptr<display::Element>> closed_;
    mcRacine* root_ = nullptr;
    display::ElementRef ModuleCourant_, ModuleOrigine_;
    std::string TypeEcran_;
    Alive alive_;
};

} // namespace pupitre
