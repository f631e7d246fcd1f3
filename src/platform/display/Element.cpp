/*
 * Keeps a tree of display elements in which each parent owns its children, and carries painting,
 * hit testing, coordinates and events through it. Changes to looks or to the child list mark the
 * stage dirty, which is found by climbing to the root. Painting and hit testing walk down the tree
 * in opposite stacking orders, while events climb from the target to its ancestors. Listeners may
 * destroy elements during a dispatch, so a shared life token, watched through weak pointers, tells
 * whether an element still exists.
 */
#include "platform/display/Element.h"

#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace pupitre::display {

const char* eventTypeName(EventType type) {
    switch (type) {
    case EventType::Press: return "press";
    case EventType::Release: return "release";
    case EventType::Over: return "over";
    case EventType::Out: return "out";
    case EventType::Swipe: return "swipe";
    case EventType::Added: return "added";
    case EventType::Removed: return "removed";
    case EventType::PictureLoaded: return "pictureLoaded";
    case EventType::Change: return "change";
    case EventType::Move: return "move";
    }
    return "?";
}

Element::Element(std::string name) : name_(std::move(name)), life_(std::make_shared<char>(0)) {}

Element::~Element() {
    // The token expires first, so an ElementRef already reads as null while the children are being
    // destroyed.
    life_.reset();
    // Children go first, newest on top first, so nothing sees a half-destroyed parent.
    while (!children_.empty()) {
        // Taken off the list before it dies; no "removed" event fires on this path.
        auto child = std::move(children_.back());
        children_.pop_back();
        child->parent_ = nullptr;
    }
}

void Element::markDirty() {
    // An element whose root is not a stage has nothing to mark, so its change waits silently in
    // its fields.
    if (Stage* s = stage()) s->setDirty();
}

void Element::setX(double x) {
    x_ = x;
    markDirty();
}
void Element::setY(double y) {
    y_ = y;
    markDirty();
}
void Element::setPosition(double x, double y) {
    x_ = x;
    y_ = y;
    markDirty();
}
void Element::setScale(double sx, double sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markDirty();
}
void Element::setAlpha(double alpha) {
    alpha_ = alpha;
    markDirty();
}
void Element::setVisible(bool visible) {
    visible_ = visible;
    markDirty();
}
void Element::setClipChildren(bool on) {
    clipChildren_ = on;
    markDirty();
}

Element* Element::addChild(std::unique_ptr<Element> child) { return addChildAt(std::move(child), children_.size()); }

Element* Element::addChildAt(std::unique_ptr<Element> child, std::size_t index) {
    if (child->parent_) {
        auto own = child->parent_->removeChild(child.release());
        child = std::move(own);
    }
    Element* raw = child.get();
    raw->parent_ = this;
    // Limited only after the detaching above, which may have shortened this same list.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    markDirty();
    // Fired after the insertion, so listeners already find the child's parent and stage.
    Event added{EventType::Added};
    added.bubbles = false;
    // An "added" listener that destroys the child leaves nothing to hand back.
    return raw->dispatch(added) ? raw : nullptr;
}

std::unique_ptr<Element> Element::removeChild(Element* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Ownership leaves the list before the erase, which would otherwise destroy the child.
    std::unique_ptr<Element> own = std::move(*it);
    children_.erase(it);
    own->parent_ = nullptr;
    markDirty();
    Event removed{EventType::Removed};
    removed.bubbles = false;
    // Held here, the child outlives its own "removed" listeners.
    [[maybe_unused]] bool held = own->dispatch(removed);
    return own;
}

void Element::removeFromParent() {
    // The returned owner is dropped at once, so this element is destroyed before the call returns
    // and must not be touched afterwards. Without a parent nothing happens.
    if (parent_) parent_->removeChild(this);
}

void Element::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back().get());
}

// Only reorders: the parent stays the same and neither "added" nor "removed" fires.
void Element::setChildIndex(Element* child, std::size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Element> own = std::move(*it);
    children_.erase(it);
    // The index counts places after the child is taken out. With four children, bringToFront
    // passes 4, which becomes 3, the last place.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(own));
    markDirty();
}

void Element::bringToFront(Element* child) { setChildIndex(child, children_.size()); }

std::optional<std::size_t> Element::childIndex(const Element* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return i;
    return std::nullopt;
}

// Looks at direct children only; among equal names the lowest in the stacking order wins.
Element* Element::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// An element contains itself; null is contained nowhere.
bool Element::contains(const Element* descendant) const {
    for (const Element* e = descendant; e; e = e->parent_)
        if (e == this) return true;
    return false;
}

Stage* Element::stage() const {
    const Element* e = this;
    while (e->parent_) e = e->parent_;
    return e->ownStage_;
}

Point Element::localToGlobal(Point p) const {
    for (const Element* e = this; e; e = e->parent_) {
        // Scale first, then offset, from the inside out: local 5 with scale 2 at x 10 gives 20 in
        // the parent.
        p.x = p.x * e->scaleX_ + e->x_;
        p.y = p.y * e->scaleY_ + e->y_;
    }
    return p;
}

Point Element::globalToLocal(Point p) const {
    std::vector<const Element*> chain;
    for (const Element* e = this; e; e = e->parent_) chain.push_back(e);
    // The outermost transform is undone first, so the chain is walked from the root down.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Element* e = *it;
        // A zero scale cannot be inverted; dividing by 1 avoids a division by zero.
        p.x = (p.x - e->x_) / (e->scaleX_ == 0 ? 1 : e->scaleX_);
        p.y = (p.y - e->y_) / (e->scaleY_ == 0 ? 1 : e->scaleY_);
    }
    return p;
}

Rect Element::localBounds() const {
    auto content = contentRect();
    // Clipped children cannot reach outside the content, so they need no visit.
    if (clipChildren_ && content) return *content;
    Rect r = content.value_or(Rect{});
    for (const auto& c : children_) {
        if (!c->visible_) continue;
        Rect cb = c->localBounds();
        // Skipped so that an empty container does not stretch the bounds to its own position.
        if (cb.empty()) continue;
        r = r.united({c->x_ + cb.x * c->scaleX_, c->y_ + cb.y * c->scaleY_, cb.width * c->scaleX_,
                      cb.height * c->scaleY_});
    }
    return r;
}

Rect Element::globalBounds() const {
    Rect b = localBounds();
    // Two corners are enough because elements only move and scale, never rotate.
    Point tl = localToGlobal({b.x, b.y});
    Point br = localToGlobal({b.right(), b.bottom()});
    return {tl.x, tl.y, br.x - tl.x, br.y - tl.y};
}

std::string Element::text(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    // The stored type must be exactly std::string: a literal passed to setValue is kept as a const
    // char* and reads as empty here.
    if (auto s = std::any_cast<std::string>(&it->second)) return *s;
    return {};
}

Element::ListenerId Element::on(EventType type, Listener listener) {
    // Shared, so a walk over a copied list still sees the removed flag that off() sets on the
    // entry.
    auto entry = std::make_shared<ListenerEntry>(ListenerEntry{nextListenerId_++, type, std::move(listener)});
    listeners_.push_back(entry);
    return entry->id;
}

void Element::off(ListenerId id) {
    for (auto& l : listeners_)
        if (l->id == id) l->removed = true;
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

void Element::offAll(EventType type) {
    for (auto& l : listeners_)
        if (l->type == type) l->removed = true;
    std::erase_if(listeners_, [](const auto& l) { return l->removed; });
}

bool Element::hasListener(EventType type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l->type == type; });
}

void Element::invokeListeners(Event& event) {
    // A local weak pointer can still be asked after a handler has destroyed this element, when no
    // member may be read.
    std::weak_ptr<char> alive = life_;
    event.currentTarget = this;
    handleEvent(event);
    if (alive.expired()) return;
    // A copy, so listeners added or removed meanwhile do not disturb the walk; removed ones are
    // skipped, and the walk ends if this element itself is destroyed by one of them.
    auto snapshot = listeners_;
    for (auto& entry : snapshot) {
        if (alive.expired()) return;
        if (entry->removed || entry->type != event.type) continue;
        event.currentTarget = this;
        entry->fn(event);
    }
}

bool Element::dispatch(Event& event) {
    std::weak_ptr<char> alive = life_;
    event.target = this;
    // The route is fixed before any listener runs, so moving elements meanwhile does not change
    // who gets the event. Weak references let destroyed ancestors be skipped.
    std::vector<ElementRef> path;
    for (Element* e = this; e; e = e->parent_) {
        path.emplace_back(e);
        if (!event.bubbles) break;
    }
    const ElementRef target = path.front();
    for (auto& ref : path) {
        Element* e = ref.get();
        if (!e) continue;
        // Ancestors that outlive a target destroyed by a listener see no target rather than a
        // dangling one.
        if (!target) event.target = nullptr;
        e->invokeListeners(event);
        // Checked between elements only: the remaining listeners of the element that stopped the
        // event still run.
        if (event.stopped()) break;
    }
    return !alive.expired();
}

bool Element::dispatch(EventType type) {
    Event e{type};
    return dispatch(e);
}

void Element::paint(Painter& painter) const {
    if (!visible_) return;
    painter.save();
    // Moved before scaling, because the position is in the parent's units; this matches
    // localToGlobal.
    painter.translate(x_, y_);
    painter.scale(scaleX_, scaleY_);
    painter.multiplyOpacity(alpha_);
    if (clipChildren_)
        if (auto content = contentRect()) painter.clipRect(*content);
    paintContent(painter);
    for (const auto& c : children_) c->paint(painter);
    painter.restore();
}

Element* Element::hitTest(Point local) {
    if (!visible_) return nullptr;
    auto content = contentRect();
    if (clipChildren_ && content && !content->contains(local)) return nullptr;
    // The last child is drawn on top, so it is asked first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Element* c = it->get();
        // A zero scale leaves no area to hit and would divide by zero below.
        if (!c->visible_ || c->scaleX_ == 0 || c->scaleY_ == 0) continue;
        Point p{(local.x - c->x_) / c->scaleX_, (local.y - c->y_) / c->scaleY_};
        if (Element* hit = c->hitTest(p)) return hit;
    }
    // Tested after the children, which can still be hit inside a transparent element.
    if (pointerTransparent_) return nullptr;
    // A plain container has no content, so it is never the hit itself and the pointer falls
    // through to what lies beneath.
    if (content && content->contains(local)) return this;
    return nullptr;
}

} // namespace pupitre::display
