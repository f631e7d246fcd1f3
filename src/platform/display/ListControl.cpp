/*
 * Keeps a scrolling, selectable list in which items_ and rows_ run in parallel, so one index
 * serves both. Changes to the items, selection, size or scroll position end in layout(), which
 * places the rows, highlight and thumb from scroll_. A press records where the finger and the
 * content stood; moves past a threshold make it a drag, a swipe without a drag turns a page, and a
 * release after neither selects the item through choose(), the one path that fires Change.
 */
#include "platform/display/ListControl.h"

#include "platform/display/Label.h"
#include "platform/display/Painter.h"
#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace pupitre::display {

namespace {
constexpr double TextMargin = 12;
constexpr double ThumbWidth = 4;
constexpr double ThumbMinLength = 24;
} // namespace

// The highlight is added first and the thumb second, and makeRow() inserts the rows between them,
// so the highlight lies behind the text. The row height follows the text size: 20 gives 48, while
// 14 gives 34 and is raised to 36.
ListControl::ListControl(std::string name, double width, double height, const ControlStyle& style)
    : Element(std::move(name)),
      highlight_(add<RectElement>("selection", Rect{}, style.accent, std::nullopt, 1, style.radius)),
      thumb_(add<RectElement>("scrollThumb", Rect{}, style.surfaceBorder, std::nullopt, 1, ThumbWidth / 2)),
      style_(style),
      format_(style.textFormat(style.text)),
      width_(width),
      height_(height),
      rowHeight_(std::max(36.0, std::round(style.textSize * 2.4))) {
    setClipChildren(true);
    // The highlight, the thumb and the rows let the pointer through, so the list itself takes the
    // press and works out the row from its position.
    highlight_->setPointerTransparent(true);
    thumb_->setPointerTransparent(true);
    layout();
}

const ListItem* ListControl::selectedItem() const { return selected_ ? &items_[*selected_] : nullptr; }

Label* ListControl::makeRow(const std::string& label) {
    auto row = std::make_unique<Label>("item", label, style_);
    row->setPointerTransparent(true);
    // Rows go below the scroll thumb, which stays the topmost child.
    Label* raw = static_cast<Label*>(addChildAt(std::move(row), numChildren() - 1));
    return raw;
}

void ListControl::addItem(std::string label, std::string data) {
    rows_.push_back(makeRow(label));
    items_.push_back({std::move(label), std::move(data)});
    restyleRows();
    layout();
}

void ListControl::setItems(std::vector<ListItem> items) {
    removeAll();
    for (auto& item : items) rows_.push_back(makeRow(item.label));
    items_ = std::move(items);
    restyleRows();
    layout();
}

void ListControl::removeAll() {
    for (Label* row : rows_) removeChild(row);
    rows_.clear();
    items_.clear();
    selected_.reset();
    // Otherwise a release could select a new item that took the pressed one's place.
    pressIndex_.reset();
    scroll_ = 0;
    layout();
}

void ListControl::setSelectedIndex(std::optional<std::size_t> index) {
    if (index && *index >= items_.size()) index.reset();
    selected_ = index;
    restyleRows();
    if (selected_) scrollToIndex(*selected_);
    // Needed even when the item was already in view and nothing scrolled, so that the highlight
    // moves.
    layout();
}

double ListControl::maxScrollPosition() const {
    return std::max(0.0, double(items_.size()) * rowHeight_ - height_);
}

void ListControl::setScrollPosition(double position) {
    scroll_ = std::clamp(position, 0.0, maxScrollPosition());
    layout();
}

// Scrolls by the least amount that shows the row: with rows of 40 in a height of 100 at scroll 0,
// row 3 spans 120 to 160 and brings the scroll to 60.
void ListControl::scrollToIndex(std::size_t index) {
    const double top = double(index) * rowHeight_;
    if (top < scroll_)
        setScrollPosition(top);
    else if (top + rowHeight_ > scroll_ + height_)
        setScrollPosition(top + rowHeight_ - height_);
}

// The bounds check comes first and keeps a negative position out of the unsigned cast. With rows
// of 40 and a scroll of 30, y 60 falls in item 2.
std::optional<std::size_t> ListControl::indexAt(Point local) const {
    if (!contentRect()->contains(local) || rowHeight_ <= 0) return std::nullopt;
    const auto index = std::size_t((local.y + scroll_) / rowHeight_);
    if (index >= items_.size()) return std::nullopt;
    return index;
}

void ListControl::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    // Setting the same position again clamps it to the new limit and lays out.
    setScrollPosition(scroll_);
}

void ListControl::setRowHeight(double height) {
    rowHeight_ = std::max(1.0, height);
    setScrollPosition(scroll_);
}

void ListControl::setFormat(const TextFormat& format) {
    format_ = format;
    restyleRows();
    layout();
}

void ListControl::restyleRows() {
    TextFormat chosen = format_;
    chosen.color = style_.selectedText;
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->setFormat(selected_ == i ? chosen : format_);
}

void ListControl::layout() {
    const double textWidth = std::max(0.0, width_ - 2 * TextMargin);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const double top = double(i) * rowHeight_ - scroll_;
        Label* row = rows_[i];
        row->setVisible(top < height_ && top + rowHeight_ > 0);
        const Rect box = centredLineBox({TextMargin, top, textWidth, rowHeight_}, format_.size);
        row->setPosition(box.x, box.y);
        row->setSize(box.width, box.height);
    }

    const bool selectionShown = selected_ && rows_[*selected_]->visible();
    highlight_->setVisible(selectionShown);
    if (selectionShown)
        highlight_->setRect({2, double(*selected_) * rowHeight_ - scroll_ + 1, width_ - 4, rowHeight_ - 2});

    const double contentHeight = double(items_.size()) * rowHeight_;
    thumb_->setVisible(contentHeight > height_);
    if (contentHeight > height_) {
        // The thumb is to the height as the height is to the content: 300 showing 600 gives a
        // length of 150 and leaves 146 of travel between margins of 2.
        const double length = std::max(ThumbMinLength, height_ * height_ / contentHeight);
        const double travel = height_ - 4 - length;
        const double y = 2 + travel * (scroll_ / maxScrollPosition());
        thumb_->setRect({width_ - ThumbWidth - 2, y, ThumbWidth, length});
    }
    markDirty();
}

void ListControl::paintContent(Painter& painter) const {
    const Rect frame{0, 0, width_, height_};
    painter.fillRect(frame, style_.surface, style_.radius);
    Color separator = style_.surfaceBorder;
    separator.alpha *= 0.5;
    const auto first = std::size_t(scroll_ / rowHeight_);
    for (std::size_t i = first; i + 1 < items_.size(); ++i) {
        const double y = double(i + 1) * rowHeight_ - scroll_;
        if (y >= height_) break;
        painter.fillRect({TextMargin, y - 0.5, width_ - 2 * TextMargin, 1}, separator, 0);
    }
    painter.strokeRect({0.5, 0.5, width_ - 1, height_ - 1}, style_.surfaceBorder, 1, style_.radius);
}

void ListControl::describe(nlohmann::json& out) const {
    out["length"] = items_.size();
    out["selectedIndex"] = selected_ ? nlohmann::json(*selected_) : nlohmann::json(nullptr);
    out["scrollPosition"] = scroll_;
}

void ListControl::followFinger(Point stagePoint) {
    // Measured from the press, not from the previous move: pressed at y 100 with a scroll of 50, a
    // finger now at 80 gives 70.
    setScrollPosition(pressScroll_ - (globalToLocal(stagePoint).y - pressY_));
}

void ListControl::handleEvent(Event& event) {
    switch (event.type) {
    case EventType::Press: {
        const Point local = globalToLocal(event.stagePoint);
        tracking_ = true;
        dragging_ = swiped_ = false;
        pressY_ = local.y;
        pressScroll_ = scroll_;
        pressIndex_ = indexAt(local);
        break;
    }
    case EventType::Move:
        if (!tracking_) break;
        if (!dragging_ && maxScrollPosition() > 0 &&
            std::abs(globalToLocal(event.stagePoint).y - pressY_) >= DragThreshold)
            dragging_ = true;
        if (dragging_) followFinger(event.stagePoint);
        break;
    case EventType::Swipe:
        // Set before the checks below, so that a horizontal swipe also keeps the release after it
        // from counting as a tap.
        swiped_ = true;
        if (event.offsetY == 0 || maxScrollPosition() <= 0) break;
        event.stopPropagation();
        // A drag already moved the content with the finger; otherwise the swipe turns a page.
        if (dragging_) {
            // The swipe event carries the press point, so the finger's present place comes from
            // the stage.
            if (const Stage* s = stage()) followFinger(s->pointerPosition());
        } else {
            // An upward swipe is -1 and so raises the scroll position. A page is one row short of
            // the height to keep a row in view: 300 with rows of 36 moves by 264.
            setScrollPosition(scroll_ - event.offsetY * std::max(rowHeight_, height_ - rowHeight_));
        }
        break;
    case EventType::Release: {
        // A press that began on another element can still end here, since the stage sends the
        // release to what lies under the finger; the pressed element tells the two apart.
        const bool tap = tracking_ && !dragging_ && !swiped_ && stage() && contains(stage()->pressedElement());
        if (dragging_) followFinger(event.stagePoint);
        tracking_ = false;
        if (!tap) break;
        const auto index = indexAt(globalToLocal(event.stagePoint));
        if (index && index == pressIndex_) choose(*index);
        break;
    }
    default: break;
    }
}

void ListControl::choose(std::size_t index) {
    if (selected_ == index) return;
    selected_ = index;
    restyleRows();
    layout();
    Event change{EventType::Change};
    change.bubbles = false;
    // Nothing follows the change: its listeners may even remove this control.
    [[maybe_unused]] bool alive = dispatch(change);
}

} // namespace pupitre::display
