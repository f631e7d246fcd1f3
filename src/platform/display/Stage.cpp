/*
 * Routes pointer and key input to the elements of the tree, and finds or dumps elements for
 * callers. A press stores its point and target; moves go to that target, while the swipe and the
 * release go to whatever a hit test finds when the finger lifts. Targets kept between calls are
 * held as ElementRef, because listeners may destroy elements at any dispatch. Keys go to the
 * focused text field, as long as it is shown and no shown element blocks keys.
 */
#include "platform/display/Stage.h"

#include "platform/display/PictureElement.h"
#include "platform/display/TextField.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pupitre::display {

Stage::Stage() : Element("stage") { ownStage_ = this; }

void Stage::dispatchPointer(EventType type, Element* target, Point p, int offsetX, int offsetY) {
    if (!target) return;
    Event e{type};
    e.stagePoint = p;
    e.offsetX = offsetX;
    e.offsetY = offsetY;
    // The stage keeps only references that notice a target destroyed by its listeners.
    [[maybe_unused]] bool targetAlive = target->dispatch(e);
}

void Stage::updateOver(Point p) {
    ElementRef now(hitTest(p));
    ElementRef before = over_;
    if (now == before) return;
    // Stored before the events go out, so that a listener that leads back here compares with the
    // new state.
    over_ = now;
    // The out listeners may remove what the finger is now over; the references notice it.
    dispatchPointer(EventType::Out, before.get(), p);
    dispatchPointer(EventType::Over, now.get(), p);
}

// Both points are taken into the parent's coordinates, where the position is set: under a parent
// scaled by 2, a finger that moves 10 on the stage moves the element 5.
void Stage::followDrag(Point p) {
    Element* d = dragged_.get();
    if (!d) return;
    Point a = d->parent() ? d->parent()->globalToLocal(dragLast_) : dragLast_;
    Point b = d->parent() ? d->parent()->globalToLocal(p) : p;
    d->setPosition(d->x() + b.x - a.x, d->y() + b.y - a.y);
    dragLast_ = p;
}

void Stage::pointerDown(Point p) {
    noteInput();
    pointer_ = pressPoint_ = p;
    down_ = true;
    updateOver(p);
    // Hit tested after updateOver(), whose listeners may have changed the tree.
    Element* target = hitTest(p);
    pressed_ = ElementRef(target);
    // A press on anything but an editable field leaves the focus where it was.
    if (auto* field = dynamic_cast<TextField*>(target); field && field->editable()) {
        setFocus(field);
        field->placeCaretAt(field->globalToLocal(p));
    }
    dispatchPointer(EventType::Press, target, p);
    setDirty();
}

void Stage::pointerMove(Point p) {
    followDrag(p);
    pointer_ = p;
    if (down_) dispatchPointer(EventType::Move, pressed_.get(), p);
    updateOver(p);
}

void Stage::pointerUp(Point p) {
    noteInput();
    pointer_ = p;
    down_ = false;
    // The dragged element ends where the finger is lifted, even without a move event there.
    followDrag(p);
    stopDrag();
    double dx = p.x - pressPoint_.x, dy = p.y - pressPoint_.y;
    int sx = 0, sy = 0;
    // One direction must outweigh the other by more than two to one, so at most one of sx and sy
    // is set. If the distance suffices, dx 100 with dy 40 is horizontal; with dy 60 it is no
    // swipe.
    if (std::abs(dx) >= SwipeDistance && std::abs(dx) > 2 * std::abs(dy)) sx = dx < 0 ? -1 : 1;
    if (std::abs(dy) >= SwipeDistance && std::abs(dy) > 2 * std::abs(dx)) sy = dy < 0 ? -1 : 1;
    // The swipe goes to what lies under the press point, then the release to what lies under
    // the finger now.
    swiped_ = sx != 0 || sy != 0;
    if (swiped_) dispatchPointer(EventType::Swipe, hitTest(pressPoint_), pressPoint_, sx, sy);
    dispatchPointer(EventType::Release, hitTest(p), p);
    swiped_ = false;
    // Cleared only after the release, whose listeners may compare the pressed element with
    // themselves, as ListControl does.
    pressed_ = ElementRef();
    updateOver(p);
    setDirty();
}

void Stage::startDrag(Element* element) {
    dragged_ = ElementRef(element);
    // Starting from the last pointer position keeps the element's offset to the finger, so it does
    // not jump.
    dragLast_ = pointer_;
}

void Stage::stopDrag() { dragged_ = ElementRef(); }

void Stage::setFocus(TextField* field) {
    focus_ = ElementRef(field);
    setDirty();
}

// A field that was destroyed or taken off this stage gives null. The cast relies on focus_ being
// set from a TextField, as setFocus() does.
TextField* Stage::focus() const {
    auto* field = static_cast<TextField*>(focus_.get());
    return field && field->stage() == this ? field : nullptr;
}

namespace {

bool shown(const Element* e) {
    for (; e; e = e->parent())
        if (!e->visible()) return false;
    return true;
}

// Depth first, in the order of the tree: the order a form's fields are read in.
template <class Visit>
void walk(const Element& from, Visit&& visit) {
    for (std::size_t c = 0; c < from.numChildren(); ++c) {
        Element* child = from.childAt(c);
        // A hidden element hides its whole subtree from the walk.
        if (!child->visible()) continue;
        visit(*child);
        walk(*child, visit);
    }
}

} // namespace

bool Stage::keysBlocked() const {
    bool blocked = false;
    walk(*this, [&](Element& e) { blocked = blocked || e.blocksKeys(); });
    return blocked;
}

TextField* Stage::keyTarget() const {
    TextField* f = focus();
    return f && shown(f) && !keysBlocked() ? f : nullptr;
}

void Stage::typeText(const std::string& text) {
    noteInput();
    if (TextField* f = keyTarget()) f->insertText(text);
}

void Stage::keyBackspace() {
    noteInput();
    if (TextField* f = keyTarget()) f->backspace();
}

// Goes round at both ends: of three fields, backward from the first is (0 + 2) % 3, the last. If
// the focused field is not among those shown, it starts at the first, or at the last when going
// backward.
void Stage::focusNext(bool backward) {
    std::vector<TextField*> fields;
    walk(*this, [&](Element& e) {
        if (auto* f = dynamic_cast<TextField*>(&e); f && f->editable()) fields.push_back(f);
    });
    if (fields.empty()) return;
    auto at = std::find(fields.begin(), fields.end(), focus());
    std::size_t n = fields.size();
    std::size_t next;
    if (at == fields.end()) next = backward ? n - 1 : 0;
    else next = (std::size_t(at - fields.begin()) + (backward ? n - 1 : 1)) % n;
    setFocus(fields[next]);
}

// The last shown element in drawing order is the topmost: a message box above a screen keeps
// Escape from it unless the box itself has an action.
bool Stage::escape() {
    std::function<void()> action;
    walk(*this, [&](Element& e) {
        // Tested before blocksKeys(), so a blocking element with an action of its own keeps that
        // action.
        if (e.onEscape()) action = e.onEscape();
        else if (e.blocksKeys()) action = nullptr;
    });
    if (!action) return false;
    action(); // a copy: the action may remove its element
    setDirty();
    return true;
}

bool Stage::keyPress(Key key, bool shift) {
    noteInput();
    // Handled before the focus is looked up, so it works without a focused field.
    if (key == Key::Escape) return escape();
    TextField* f = keyTarget();
    if (!f) return false;
    switch (key) {
    case Key::Left: f->moveCaret(&TextField::caretLeft, shift); break;
    case Key::Right: f->moveCaret(&TextField::caretRight, shift); break;
    case Key::Home: f->moveCaret(&TextField::caretHome, shift); break;
    case Key::End: f->moveCaret(&TextField::caretEnd, shift); break;
    case Key::SelectAll: f->selectAll(); break;
    case Key::Backspace: f->backspace(); break;
    case Key::Delete: f->deleteForward(); break;
    case Key::Tab: focusNext(false); break;
    case Key::BackTab: focusNext(true); break;
    case Key::Escape: break;
    case Key::Enter:
        if (f->multiline()) {
            f->insertText("\r");
        } else if (auto action = f->onEnter()) {
            // A copy: signing in may remove the screen, and the field with it.
            action();
        } else {
            focusNext(false);
        }
        break;
    }
    // The field may be gone by now; only the stage is touched from here on.
    setDirty();
    return true;
}

namespace {

// Searches breadth first, so nearer matches count before deeper ones, and nth counts matches from
// 0 in that order. The queue grows while it is read, hence the index instead of an iterator.
Element* findDescendant(const Element* from, const std::string& name, std::size_t nth) {
    std::size_t seen = 0;
    std::vector<const Element*> queue{from};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const Element* e = queue[i];
        for (std::size_t c = 0; c < e->numChildren(); ++c) {
            Element* child = e->childAt(c);
            if (child->name() == name && seen++ == nth) return child;
            queue.push_back(child);
        }
    }
    return nullptr;
}

Element* findChild(const Element* from, const std::string& name, std::size_t nth) {
    std::size_t seen = 0;
    for (std::size_t c = 0; c < from->numChildren(); ++c) {
        Element* child = from->childAt(c);
        if (child->name() == name && seen++ == nth) return child;
    }
    return nullptr;
}

// "name[n]" → name and n; a plain name → name and 0. False for a malformed index.
bool splitIndex(const std::string& segment, std::string& name, std::size_t& nth) {
    name = segment;
    nth = 0;
    // "item[2]" gives "item" and 2, while "item[2" counts as a plain name. The segment must not be
    // empty, which find() sees to.
    auto open = segment.rfind('[');
    if (open == std::string::npos || segment.back() != ']') return true;
    const char* first = segment.data() + open + 1;
    const char* last = segment.data() + segment.size() - 1;
    auto [end, error] = std::from_chars(first, last, nth);
    // The digits must fill the brackets, so "item[]" and "item[2x]" are malformed.
    if (error != std::errc{} || end != last || first == last) return false;
    name = segment.substr(0, open);
    return true;
}

nlohmann::json dumpElement(const Element& e) {
    Rect g = e.globalBounds();
    nlohmann::json j = {{"name", e.name()},       {"kind", e.kind()},   {"x", g.x},
                        {"y", g.y},               {"width", g.width},   {"height", g.height},
                        {"visible", e.visible()}, {"alpha", e.alpha()}};
    if (auto* t = dynamic_cast<const TextField*>(&e)) j["text"] = t->displayedText();
    if (auto* p = dynamic_cast<const PictureElement*>(&e); p && !p->source().empty()) j["source"] = p->source();
    // Comes after the common keys, so an element's own description can add to them or replace
    // them.
    e.describe(j);
    nlohmann::json children = nlohmann::json::array();
    for (std::size_t c = 0; c < e.numChildren(); ++c) children.push_back(dumpElement(*e.childAt(c)));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

} // namespace

// Each segment names a direct child of the element found so far, and an empty segment lets the
// next one match at any depth: "menu/item[2]" is the third child "item" of "menu", and
// "menu//title" is a "title" anywhere below it. Hidden elements are found too. A path that names
// nothing gives null, not the stage.
Element* Stage::find(const std::string& path) const {
    const Element* at = this;
    bool anyDepth = false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string segment = path.substr(start, end - start);
        start = end + 1;
        if (segment.empty()) {
            anyDepth = true;
            continue;
        }
        std::string name;
        std::size_t nth;
        if (!splitIndex(segment, name, nth)) return nullptr;
        at = anyDepth ? findDescendant(at, name, nth) : findChild(at, name, nth);
        anyDepth = false;
        if (!at) return nullptr;
        if (end == path.size()) break;
    }
    return at == this ? nullptr : const_cast<Element*>(at);
}

nlohmann::json Stage::dump() const { return dumpElement(*this); }

} // namespace pupitre::display
