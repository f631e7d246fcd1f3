#pragma once

#include "platform/display/ControlStyle.h"
#include "platform/display/Element.h"

#include <optional>
#include <vector>

namespace pupitre::display {

class Label;
class RectElement;

struct ListItem {
    std::string label;
    std::string data;
};

// A scrolling list of items, each with a label and a data value. A tap on an item selects it
// and fires Change (not when it is already the selected one); the selected item is drawn
// highlighted. The list scrolls by dragging it (the content follows the finger) and by a
// vertical swipe without a drag (one page per swipe); a vertical swipe on a list that can
// scroll stops there, a horizontal one goes on to the screens below. A drag leaves the list at
// any point, not on a page, so the list keeps its own scroll position instead of counting pages
// as the screens' paged lists do.
//
// Each item is a child label named "item" (the n-th is "item[n]" in a path); the labels of
// items scrolled out of view are hidden.
class ListControl : public Element {
public:
    explicit ListControl(std::string name = {}, double width = 387, double height = 300,
                         const ControlStyle& style = {});
    const char* kind() const override { return "list"; }

    void addItem(std::string label, std::string data = {});
    void setItems(std::vector<ListItem> items);
    void removeAll();
    std::size_t length() const { return items_.size(); }
    const std::vector<ListItem>& items() const { return items_; }
    const ListItem& itemAt(std::size_t index) const { return items_.at(index); }
    Label* itemLabel(std::size_t index) const { return rows_.at(index); }

    std::optional<std::size_t> selectedIndex() const { return selected_; }
    const ListItem* selectedItem() const;
    // Selects without any event (or clears the selection) and scrolls the item into view.
    void setSelectedIndex(std::optional<std::size_t> index);

    double scrollPosition() const { return scroll_; }
    void setScrollPosition(double position);
    double maxScrollPosition() const;
    void scrollToIndex(std::size_t index);
    // The item under a point in the list's own coordinates.
    std::optional<std::size_t> indexAt(Point local) const;

    void setSize(double width, double height);
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& format);

    std::optional<Rect> contentRect() const override { return Rect{0, 0, width_, height_}; }
    void paintContent(Painter& painter) const override;
    void describe(nlohmann::json& out) const override;

    // A finger that moves this far along the list starts a drag instead of a tap.
    static constexpr double DragThreshold = 8;

protected:
    void handleEvent(Event& event) override;

private:
    Label* makeRow(const std::string& label);
    void layout();
    void restyleRows();
    void choose(std::size_t index);
    void followFinger(Point stagePoint);

    std::vector<ListItem> items_;
    std::vector<Label*> rows_;
    RectElement* highlight_;
    RectElement* thumb_;
    ControlStyle style_;
    TextFormat format_;
    std::optional<std::size_t> selected_;
    double width_;
    double height_;
    double rowHeight_;
    double scroll_ = 0;

    // The press being followed.
    bool tracking_ = false;
    bool dragging_ = false;
    bool swiped_ = false;
    double pressY_ = 0;
    double pressScroll_ = 0;
    std::optional<std::size_t> pressIndex_;
};

} // namespace pupitre::display
