#pragma once

#include "platform/display/Element.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace pupitre {

// Thrown when a screen lacks the view its place on the panel asks of it: a wiring fault, which
// tests see at once rather than a call quietly skipped.
class MissingView : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What a screen is asked through, resolved once when the screen is placed. Only a placeholder
// (a screen a test leaves out, kind "placeholder") may lack the view; the view then
// reads as null and its calls are skipped. Once the screen is gone the view reads as null too.
//
//   TypedView<StatusBarView> statusBar;                  // a member of the owner
//   statusBar = TypedView<StatusBarView>(clipTimerMessages.get());  // when the screen is made
//   if (StatusBarView* bar = statusBar.get()) bar->setTxtSalle(g.LSalle());
template <class View>
class TypedView {
public:
    TypedView() = default;
    explicit TypedView(display::Element* screen) : screen_(screen), view_(dynamic_cast<View*>(screen)) {
        if (screen && !view_ && std::string(screen->kind()) != "placeholder")
            throw MissingView("screen " + screen->name() + " lacks the view " + typeid(View).name());
    }

    View* get() const { return screen_ ? view_ : nullptr; }
    View* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    display::ElementRef screen_;
    View* view_ = nullptr;
};

} // namespace pupitre
