#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

// Window shape, order and dragging of top-level windows.
namespace WindowShape {

// Clips the window to a rounded rectangle over its whole client area, with corner ellipses of
// `ellipseWidth` x `ellipseHeight` pixels, and redraws it.
void setRoundRectRegion(QWidget* window, int ellipseWidth, int ellipseHeight);

// The window's frame as the window manager last reported it. (A widget's own copy of its frame
// is refreshed only when the widget moves or resizes, not when new frame extents arrive.)
QRect frameGeometry(const QWidget* window);
// Moves the window so that its frame's top-left corner lies at `topLeft`.
void moveFrame(QWidget* window, const QPoint& topLeft);

// Brings the window to the top of the window order without moving or resizing it.
void raiseWithoutMove(QWidget* window);

// Moves the window so that its frame's bottom-right corner lies on the screen's. The window
// manager's frame is known only once the window appears, so the place is taken again then; a
// later request replaces an earlier one.
void moveFrameToBottomRight(QWidget* window, const QRect& screen);

// Moves the window so that its frame's top-left corner lies at `topLeft`, or, where the screens
// there are now do not show the frame whole, inside the nearest screen (ScreenFit). Taken again
// when the window appears, as moveFrameToBottomRight; a later request replaces an earlier one.
void placeFrameAt(QWidget* window, const QPoint& topLeft);

} // namespace WindowShape

// Moves a borderless window with the mouse, as if its title bar had been grabbed. Uses the window
// manager's own move where there is one, else follows the mouse itself until the button is
// released.
class WindowDrag final : public QObject {
    Q_OBJECT
public:
    explicit WindowDrag(QWidget* window);

    // Starts a drag for a left-button press on the window's surface; other buttons do nothing.
    // Returns true when a drag started.
    bool begin(const QMouseEvent* press);

    // True while the manual drag follows the mouse.
    bool isManualDragActive() const { return manualActive_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool manualActive_ = false;
    QPoint grabOffset_;
};
