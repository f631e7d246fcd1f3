#pragma once

#include "platform/display/Event.h"
#include "platform/display/Geometry.h"

#include <nlohmann/json_fwd.hpp>

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pupitre::display {

class Painter;
class Stage;

// A node of the retained display tree: a container with a position, a scale, an opacity, a
// visibility and children in stacking order (the last child is drawn on top). Content
// elements (pictures, rectangles, text) derive from it.
class Element {
public:
    explicit Element(std::string name = {});
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const std::string& name() const { return name_; }
    // A new name is a change of the tree too (paths find it).
    void setName(std::string name) {
        name_ = std::move(name);
        markDirty();
    }
    virtual const char* kind() const { return "container"; }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double x);
    void setY(double y);
    void setPosition(double x, double y);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScale(double sx, double sy);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // An element that never becomes the target of a pointer event itself; its children still may.
    bool pointerTransparent() const { return pointerTransparent_; }
    void setPointerTransparent(bool on) { pointerTransparent_ = on; }
    // While shown, no key reaches any text field (a box that covers the screen).
    bool blocksKeys() const { return blocksKeys_; }
    void setBlocksKeys(bool on) { blocksKeys_ = on; }
    // What Escape does while this element shows: the topmost shown element that has an action
    // (and no key-blocking element above it) runs it.
    const std::function<void()>& onEscape() const { return onEscape_; }
    void setOnEscape(std::function<void()> action) { onEscape_ = std::move(action); }
    // Children show, take the pointer and count in the bounds only inside this element's own
    // content rectangle (a scrolling list's viewport). Without content nothing is clipped.
    bool clipChildren() const { return clipChildren_; }
    void setClipChildren(bool on);

    // Children.
    Element* addChild(std::unique_ptr<Element> child);
    Element* addChildAt(std::unique_ptr<Element> child, std::size_t index);
    template <class T, class... Args>
    T* add(Args&&... args) {
        return static_cast<T*>(addChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Detaches a child and hands it back; fires "removed" on it. Dropping the result destroys it.
    std::unique_ptr<Element> removeChild(Element* child);
    // Detaches this element from its parent and destroys it.
    void removeFromParent();
    void removeAllChildren();
    void setChildIndex(Element* child, std::size_t index);
    void bringToFront(Element* child);
    std::size_t numChildren() const { return children_.size(); }
    Element* childAt(std::size_t index) const { return children_.at(index).get(); }
    std::optional<std::size_t> childIndex(const Element* child) const;
    Element* getChildByName(const std::string& name) const;
    bool contains(const Element* descendant) const;
    Element* parent() const { return parent_; }
    Stage* stage() const;

    // Geometry.
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Own content in local coordinates; none for a plain container.
    virtual std::optional<Rect> contentRect() const { return std::nullopt; }
    // Own content and visible children, in local coordinates, before this element's scale.
    Rect localBounds() const;
    double width() const { return localBounds().width * scaleX_; }
    double height() const { return localBounds().height * scaleY_; }
    Rect globalBounds() const;

    // Values that screens attach to their elements (a room key, a record, a position).
    void setValue(const std::string& key, std::any value) { values_[key] = std::move(value); }
    bool hasValue(const std::string& key) const { return values_.count(key) != 0; }
    template <class T>
    T* value(const std::string& key) {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    std::string text(const std::string& key) const;
    void setText(const std::string& key, std::string value) { values_[key] = std::move(value); }

    // Events.
    using ListenerId = std::uint64_t;
    ListenerId on(EventType type, Listener listener);
    void off(ListenerId id);
    void offAll(EventType type);
    bool hasListener(EventType type) const;
    // Dispatches from this element as target, bubbling through its ancestors when the event bubbles.
    // A listener may destroy this element: the result tells whether it is still alive, and a
    // caller that goes on touching it after a false has read freed memory.
    [[nodiscard]] bool dispatch(Event& event);
    [[nodiscard]] bool dispatch(EventType type);

    // What the tree dump shows of this element beyond name, kind, rectangle, visibility and alpha.
    virtual void describe(nlohmann::json& out) const {}

    // Painting: own content first, then the children.
    virtual void paintContent(Painter&) const {}
    void paint(Painter& painter) const;

    // Liveness of this element, for references that must not dangle across a dispatch.
    std::weak_ptr<char> lifeToken() const { return life_; }

    // Finds the topmost visible element whose content lies under a local point.
    Element* hitTest(Point local);

    void markDirty();

private:
    struct ListenerEntry {
        ListenerId id;
        EventType type;
        Listener fn;
        bool removed = false;
    };
    void invokeListeners(Event& event);

    std::string name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, alpha_ = 1;
    bool visible_ = true;
    bool pointerTransparent_ = false;
    bool blocksKeys_ = false;
    std::function<void()> onEscape_;
    bool clipChildren_ = false;
    Element* parent_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    std::map<std::string, std::any> values_;
    std::vector<std::shared_ptr<ListenerEntry>> listeners_;
    ListenerId nextListenerId_ = 1;
    std::shared_ptr<char> life_;

protected:
    // A subclass's own reaction to an event reaching it (as target or while bubbling), before
    // the listeners its owner attached. The element may be destroyed from inside.
    virtual void handleEvent(Event&) {}

    friend class Stage;
    Stage* ownStage_ = nullptr; // set only on the stage itself
};

// A reference to an element that reads as null once the element is gone.
class ElementRef {
public:
    ElementRef() = default;
    ElementRef(Element* e) : element_(e), token_(e ? e->lifeToken() : std::weak_ptr<char>{}) {}
    Element* get() const { return token_.expired() ? nullptr : element_; }
    explicit operator bool() const { return get() != nullptr; }
    Element* operator->() const { return get(); }
    bool operator==(const ElementRef& o) const { return get() == o.get(); }

private:
    Element* element_ = nullptr;
    std::weak_ptr<char> token_;
};

} // namespace pupitre::display
