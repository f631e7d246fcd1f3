/*
 * Turns window events into calls on the stage and paints the stage into the window. Mouse, touch,
 * key and input-method input is converted to stage coordinates, stage keys or text and passed on;
 * afterInput then matches the on-screen keyboard to the focus and asks for a repaint. Asking only
 * schedules one: the drawing happens later in paintEvent, which also lowers the dirty flag.
 * Changes that come from outside an input event are picked up by the frame timer, at the latest at
 * its next tick.
 */
#include "platform/qt/QtWindow.h"

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTouchEvent>

#include <optional>

namespace pupitre {

namespace {

// Mouse events that Qt made up from a touch we already handled.
bool fromTouch(const QMouseEvent& event) {
    // An event without a device counts as a real mouse event.
    const QInputDevice* device = event.device();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

// What a key adds to a text: printable text only.
QString typedText(const QKeyEvent& event) {
    QString text = event.text();
    // Keys such as Backspace or Ctrl+A carry a control character as their text; without it the
    // text is empty, and keyPressEvent types nothing.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

} // namespace

QtWindow::QtWindow(display::Stage& stage, QWindow* parent) : QRasterWindow(parent), stage_(stage) {
    setTitle(QStringLiteral("Pupitre"));
    resize(int(display::Stage::Width), int(display::Stage::Height));
    frameTimer_.setInterval(FrameMs);
    QObject::connect(&frameTimer_, &QTimer::timeout, this, [this] { repaintIfDirty(); });
    frameTimer_.start();
}

display::Point QtWindow::toStage(QPointF windowPoint) const {
    return QtRenderer::toStage(windowPoint, QSizeF(size()));
}

void QtWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    renderer_.paint(painter, stage_, QSizeF(size()));
    // Lowered only after drawing. Left up, the flag would make the frame timer ask for a new paint
    // at every tick.
    stage_.clearDirty();
}

// The scale depends on the window's size, so even an unchanged stage must be drawn again;
// repaintIfDirty would skip it.
void QtWindow::resizeEvent(QResizeEvent*) { update(); }

void QtWindow::repaintIfDirty() {
    if (stage_.dirty()) update();
}

void QtWindow::afterInput() {
    // Tell the input method (an on-screen keyboard) when the focus comes or goes.
    const bool hasFocus = stage_.focus() != nullptr;
    // Acts only on a change, so the keyboard is not asked to show again after every key or pointer
    // move.
    if (hasFocus != hadFocus_) {
        hadFocus_ = hasFocus;
        if (QInputMethod* im = QGuiApplication::inputMethod()) {
            im->update(Qt::ImEnabled | Qt::ImHints);
            if (hasFocus)
                im->show();
            else
                im->hide();
        }
    }
    repaintIfDirty();
}

void QtWindow::mousePressEvent(QMouseEvent* event) {
    if (fromTouch(*event) || event->button() != Qt::LeftButton) return;
    mouseDown_ = true;
    stage_.pointerDown(toStage(event->position()));
    afterInput();
}

void QtWindow::mouseMoveEvent(QMouseEvent* event) {
    if (fromTouch(*event)) return;
    // Moves are passed on whether or not a button is held.
    stage_.pointerMove(toStage(event->position()));
    afterInput();
}

void QtWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only after a press that was passed on, so the stage gets no pointerUp
    // without its pointerDown.
    if (fromTouch(*event) || event->button() != Qt::LeftButton || !mouseDown_) return;
    mouseDown_ = false;
    stage_.pointerUp(toStage(event->position()));
    afterInput();
}

void QtWindow::touchEvent(QTouchEvent* event) {
    // The first finger drives the stage; others are ignored until it is lifted.
    for (const QEventPoint& point : event->points()) {
        // For a window the scene is the window itself.
        const display::Point at = toStage(point.scenePosition());
        // A negative touchId_ means that no finger is followed. If finger 0 is down when finger 1
        // lands, finger 1 is skipped; after finger 0 lifts, finger 1 still does nothing, because
        // only a new press is taken up.
        if (touchId_ < 0 && point.state() == QEventPoint::Pressed) {
            touchId_ = point.id();
            stage_.pointerDown(at);
        } else if (point.id() == touchId_ && point.state() == QEventPoint::Updated) {
            stage_.pointerMove(at);
        } else if (point.id() == touchId_ && point.state() == QEventPoint::Released) {
            touchId_ = -1;
            stage_.pointerUp(at);
        }
    }
    // A cancelled touch may bring no release, so the press ends here at the stage's last pointer
    // position. If touchId_ stayed set, later fingers would be ignored.
    if (event->type() == QEvent::TouchCancel && touchId_ >= 0) {
        touchId_ = -1;
        stage_.pointerUp(stage_.pointerPosition());
    }
    event->accept();
    afterInput();
}

void QtWindow::keyPressEvent(QKeyEvent* event) {
    using Key = display::Stage::Key;
    std::optional<Key> key;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Tested before the switch, because the platform's shortcut for this is usually a letter with
    // a modifier, which the switch does not know.
    if (event->matches(QKeySequence::SelectAll)) key = Key::SelectAll;
    else switch (event->key()) {
    case Qt::Key_Left: key = Key::Left; break;
    case Qt::Key_Right: key = Key::Right; break;
    case Qt::Key_Home: key = Key::Home; break;
    case Qt::Key_End: key = Key::End; break;
    case Qt::Key_Backspace: key = Key::Backspace; break;
    case Qt::Key_Delete: key = Key::Delete; break;
    // Shift+Tab can arrive as Tab with the modifier or as a Backtab key of its own; both become
    // BackTab.
    case Qt::Key_Tab: key = event->modifiers() & Qt::ShiftModifier ? Key::BackTab : Key::Tab; break;
    case Qt::Key_Backtab: key = Key::BackTab; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = Key::Enter; break;
    case Qt::Key_Escape: key = Key::Escape; break;
    default: break;
    }
    bool used = false;
    // A key found above is never typed as text as well, even when the stage has no use for it.
    if (key) {
        used = stage_.keyPress(*key, shift);
    } else if (const QString text = typedText(*event); !text.isEmpty() && stage_.focus() && !stage_.keysBlocked()) {
        stage_.typeText(text.toStdString());
        used = true;
    }
    if (!used) {
        event->ignore();
        return;
    }
    event->accept();
    afterInput();
}

void QtWindow::answerInputMethodQuery(QInputMethodQueryEvent& query) const {
    const display::TextField* field = stage_.focus();
    query.setValue(Qt::ImEnabled, field != nullptr);
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (field && field->masked()) hints = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    if (field && !field->multiline()) hints |= Qt::ImhNoAutoUppercase;
    query.setValue(Qt::ImHints, int(hints));
    if (field) {
        // The field's rectangle in window coordinates, so a keyboard can keep clear of it.
        const display::Rect g = field->globalBounds();
        // Stage units become window units by one scale plus the letterbox offset: with k = 2 and
        // v.x() = 40, a field at x = 100 starts at 240.
        const QRectF v = QtRenderer::viewport(QSizeF(size()));
        const double k = v.width() / display::Stage::Width;
        query.setValue(Qt::ImCursorRectangle, QRectF(v.x() + g.x * k, v.y() + g.y * k, g.width * k, g.height * k));
    }
    query.accept();
}

// QWindow has no separate handlers for input-method events, so they are caught here; the base
// class sends the others to the handlers above.
bool QtWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::InputMethodQuery:
        answerInputMethodQuery(static_cast<QInputMethodQueryEvent&>(*event));
        return true;
    case QEvent::InputMethod: {
        auto& im = static_cast<QInputMethodEvent&>(*event);
        // Only committed text reaches the field; text still being composed is not shown.
        if (!im.commitString().isEmpty()) stage_.typeText(im.commitString().toStdString()); // dropped while keys are blocked
        im.accept();
        afterInput();
        return true;
    }
    default: return QRasterWindow::event(event);
    }
}

} // namespace pupitre
