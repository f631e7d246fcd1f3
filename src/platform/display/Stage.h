#pragma once

#include "platform/display/Element.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

namespace pupitre::display {

class TextField;

// The root of the tree: 1280 by 750 points. Turns pointer and key input into events, keeps
// the key focus and a dirty flag for repaint, and offers the automation hooks (find by path,
// JSON dump).
class Stage : public Element {
public:
    static constexpr double Width = 1280;
    static constexpr double Height = 750;
    // A press that ends this far from where it began, mostly along one axis, is a swipe.
    static constexpr double SwipeDistance = 60;

    Stage();
    const char* kind() const override { return "stage"; }
    std::optional<Rect> contentRect() const override { return std::nullopt; }

    // Pointer input, in stage points.
    void pointerDown(Point p);
    void pointerMove(Point p);
    void pointerUp(Point p);
    Point pointerPosition() const { return pointer_; }
    bool pointerIsDown() const { return down_; }
    // What the current press began on (also while its release is dispatched); null otherwise.
    Element* pressedElement() const { return pressed_.get(); }
    // While the release of a press that ended as a swipe is dispatched: a control that acts on
    // any release (a set-up choice) can tell a swipe over a list from a choice.
    bool releaseEndsSwipe() const { return swiped_; }
    Element* elementAt(Point p) { return hitTest(p); }

    // Told of every touch and key before it is dispatched: the idle clocks of the screen saver
    // and of the editing lock. It only takes note; it must not change the tree.
    void setInputObserver(std::function<void()> observer) { inputObserver_ = std::move(observer); }

    // The element that follows the finger until the release.
    void startDrag(Element* element);
    void stopDrag();

    // Key input goes to the focused editable text field. A press on an editable field focuses
    // it; a field that has left the stage no longer has the focus. While an element that
    // blocks keys is shown (the message box), no key reaches any field.
    enum class Key { Left, Right, Home, End, Backspace, Delete, Tab, BackTab, Enter, Escape, SelectAll };
    void setFocus(TextField* field);
    TextField* focus() const;
    bool keysBlocked() const;
    void typeText(const std::string& text);
    void keyBackspace();
    // False when the key did nothing (no focused field, keys blocked).
    // With `shift`, Left, Right, Home and End extend the selection.
    bool keyPress(Key key, bool shift = false);
    // Tab order: the editable fields that are shown, in the order of the tree.
    void focusNext(bool backward = false);

    bool dirty() const { return dirty_; }
    void setDirty() {
        dirty_ = true;
        if (changed_) changed_();
    }
    void clearDirty() { dirty_ = false; }
    // Told of every change to what the tree draws, as it happens (an automation script waiting
    // for an element to show); one listener at a time, none to stop.
    void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

    // "a/b/c" names children from the stage down; a segment "name[n]" takes the n-th child of
    // that name; an empty segment ("a//c") searches all descendants of the element reached so far.
    Element* find(const std::string& path) const;
    nlohmann::json dump() const;

private:
    void dispatchPointer(EventType type, Element* target, Point p, int offsetX = 0, int offsetY = 0);
    void updateOver(Point p);
    void followDrag(Point p);
    TextField* keyTarget() const;
    void noteInput() const {
        if (inputObserver_) inputObserver_();
    }
    bool escape();

    Point pointer_;
    Point pressPoint_;
    bool down_ = false;
    bool swiped_ = false;
    bool dirty_ = true;
    std::function<void()> changed_;
    ElementRef over_;
    ElementRef pressed_;
    ElementRef dragged_;
    Point dragLast_;
    ElementRef focus_;
    std::function<void()> inputObserver_;
};

} // namespace pupitre::display
