#include "WindowShape.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace WindowShape {

void setRoundRectRegion(QWidget* window, int ellipseWidth, int ellipseHeight) {
    QPainterPath path;
    path.addRoundedRect(QRectF(window->rect()), ellipseWidth / 2.0, ellipseHeight / 2.0);
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
    window->update();
}

void raiseWithoutMove(QWidget* window) {
    window->raise();
    window->activateWindow();
}

namespace {

QPoint bottomRightFramePosition(const QWidget* window, const QRect& screen) {
    const QSize outer = window->frameGeometry().size();
    return {screen.right() + 1 - outer.width(), screen.bottom() + 1 - outer.height()};
}

// Takes the place again on the window's first expose, when its frame is known. The client
// position tells whether anything else moved the window meanwhile: the frame position itself
// shifts when the window manager adds the frame.
class PlaceWhenFramed final : public QObject {
public:
    PlaceWhenFramed(QWidget* window, const QRect& screen)
        : QObject(window), window_(window), screen_(screen), placed_(window->geometry().topLeft()) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            if (window_->geometry().topLeft() == placed_)
                window_->move(bottomRightFramePosition(window_, screen_));
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QRect screen_;
    QPoint placed_;
};

} // namespace

void moveFrameToBottomRight(QWidget* window, const QRect& screen) {
    window->move(bottomRightFramePosition(window, screen));
    if (QWindow* handle = window->windowHandle(); handle && !handle->isExposed())
        handle->installEventFilter(new PlaceWhenFramed(window, screen));
}

} // namespace WindowShape

WindowDrag::WindowDrag(QWidget* window) : QObject(window), window_(window) {}

bool WindowDrag::begin(const QMouseEvent* press) {
    if (press->button() != Qt::LeftButton)
        return false;
    if (QWindow* handle = window_->windowHandle(); handle && handle->startSystemMove())
        return true;
    manualActive_ = true;
    grabOffset_ = press->globalPosition().toPoint() - window_->frameGeometry().topLeft();
    window_->grabMouse();
    window_->installEventFilter(this);
    return true;
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || !manualActive_)
        return false;
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        window_->move(move->globalPosition().toPoint() - grabOffset_);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        manualActive_ = false;
        window_->releaseMouse();
        window_->removeEventFilter(this);
        return true;
    }
    return false;
}
