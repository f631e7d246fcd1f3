#pragma once

#include "platform/display/Geometry.h"
#include "platform/qt/QtRenderer.h"

#include <QRasterWindow>
#include <QTimer>

class QInputMethodQueryEvent;

namespace pupitre::display {
class Stage;
}

namespace pupitre {

// The panel's window: shows the stage scaled to the window and letterboxed (1280 by 750 at
// first), turns mouse and touch into stage pointer input and keys and input-method text into
// typing in the focused field. It repaints only when the stage is dirty, checked after each
// input event and on a frame timer.
class QtWindow : public QRasterWindow {
public:
    explicit QtWindow(display::Stage& stage, QWindow* parent = nullptr);

    QtRenderer& renderer() { return renderer_; }
    display::Point toStage(QPointF windowPoint) const;

    // A frame's worth of time between two looks at the dirty flag.
    static constexpr int FrameMs = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void afterInput();
    void repaintIfDirty();
    void answerInputMethodQuery(QInputMethodQueryEvent& query) const;

    display::Stage& stage_;
    QtRenderer renderer_;
    QTimer frameTimer_;
    bool mouseDown_ = false;
    int touchId_ = -1;
    bool hadFocus_ = false;
};

} // namespace pupitre
