/*
 * Shapes, places and drags top-level windows. A placement request stores a rule for the frame's
 * corner in a helper object owned by the window; the helper moves the window at once, then asks
 * the rule again on first exposure, on moves and resizes, and when the frame extents change. All
 * these paths end in one move function that works from the native window's frame margins. Dragging
 * is separate: it hands the move to the window system if it can, and otherwise grabs the mouse and
 * moves the widget from an event filter.
 */
#include "WindowShape.h"

#include "FrameExtentsWatcher.h"
#include "FramePlacementRule.h"
#include "ScreenFit.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace WindowShape {

void setRoundRectRegion(QWidget* window, int ellipseWidth, int ellipseHeight) {
    QPainterPath path;
    // Qt takes radii here, so the ellipse's sides are halved: an ellipse 20 wide and 12 high gives
    // radii of 10 and 6.
    path.addRoundedRect(QRectF(window->rect()), ellipseWidth / 2.0, ellipseHeight / 2.0);
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
    window->update();
}

void raiseWithoutMove(QWidget* window) {
    window->raise();
    window->activateWindow();
}

QRect frameGeometry(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    // Without a native window yet, the widget's own frame is the only one to ask.
    return handle ? handle->frameGeometry() : window->frameGeometry();
}

void moveFrame(QWidget* window, const QPoint& topLeft) {
    // Placed by its client area, with the frame's extents as the native window knows them.
    const QWindow* handle = window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    // setGeometry places the client area, not the frame, so the margins are added first: with a
    // frame of 4 left and 30 top, a `topLeft` of (100, 100) puts the client area at (104, 130).
    window->setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), window->size()));
}

namespace {

// Puts a window's frame in place and keeps it there while the window manager frames the window:
// at once with the frame known now, again when the window first appears, and again whenever the
// frame's size changes later (FramePlacementRule says until when). The latest request wins.
class FramePlacement final : public QObject {
    Q_OBJECT
public:
    // The helper is a direct child of its window, so a second request finds the first one's helper
    // and its rule, and the window deletes it.
    static FramePlacement* of(QWidget* window) {
        if (auto* existing =
                window->findChild<FramePlacement*>(QString(), Qt::FindDirectChildrenOnly))
            return existing;
        return new FramePlacement(window);
    }

    void request(FramePlacementRule::Target target) {
        moveTo(rule_.request(std::move(target), frame(), client()));
        watchWindowHandle();
        // A window already on screen may send no further Expose event, so the exposed step is run
        // here instead of waiting for one.
        if (QWindow* handle = window_->windowHandle(); handle && handle->isExposed())
            firstExposed();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_->windowHandle() && event->type() == QEvent::Expose &&
            window_->windowHandle()->isExposed()) {
            firstExposed();
        } else if (watched == window_ &&
                   (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            frameChanged();
        }
        // The events are only observed; returning true would keep them from the window itself.
        return false;
    }

private:
    explicit FramePlacement(QWidget* window)
        : QObject(window), window_(window), extents_(new FrameExtentsWatcher(window)) {
        window->installEventFilter(this);
        connect(extents_, &FrameExtentsWatcher::changed, this, &FramePlacement::frameChanged);
    }

    void watchWindowHandle() {
        QWindow* handle = window_->windowHandle();
        // A widget's native window can be replaced, so a handle other than the last one watched
        // gets the filter too.
        if (handle && handle != watchedHandle_) {
            handle->installEventFilter(this);
            watchedHandle_ = handle;
        }
    }

    void firstExposed() {
        // Expose events repeat, for instance when a window is uncovered; only the first one counts
        // for the rule.
        if (exposed_)
            return;
        exposed_ = true;
        moveTo(rule_.exposed(frame(), client()));
    }

    void frameChanged() { moveTo(rule_.geometryChanged(frame(), client())); }

    QRect frame() const { return frameGeometry(window_); }
    // The client area inside the frame as the native window knows them both.
    QRect client() const {
        const QWindow* handle = window_->windowHandle();
        const QMargins margins = handle ? handle->frameMargins() : QMargins();
        return {frame().topLeft() + QPoint(margins.left(), margins.top()), window_->size()};
    }

    void moveTo(std::optional<QPoint> framePosition) {
        // The move made here returns as a Move event and so through frameChanged(); the comparison
        // ends that round once the frame is in place.
        if (framePosition && *framePosition != frame().topLeft())
            moveFrame(window_, *framePosition);
    }

    QWidget* window_;
    FrameExtentsWatcher* extents_;
    FramePlacementRule rule_;
    QWindow* watchedHandle_ = nullptr;
    bool exposed_ = false;
};

} // namespace

void moveFrameToBottomRight(QWidget* window, const QRect& screen) {
    FramePlacement::of(window)->request([screen](const QSize& frame) {
        // QRect's right() and bottom() are the last pixels inside, hence the + 1: on a screen
        // covering x 0 to 1919, a frame 300 wide goes to 1620 and ends at 1919.
        return QPoint(screen.right() + 1 - frame.width(), screen.bottom() + 1 - frame.height());
    });
}

void placeFrameAt(QWidget* window, const QPoint& topLeft) {
    FramePlacement::of(window)->request([topLeft](const QSize& frame) {
        // The screens are read each time the rule calls this, so a later placement fits the
        // screens present then.
        return ScreenFit::fitFrame(QRect(topLeft, frame), ScreenFit::currentScreens());
    });
}

} // namespace WindowShape

WindowDrag::WindowDrag(QWidget* window) : QObject(window), window_(window) {}

bool WindowDrag::begin(const QMouseEvent* press) {
    if (press->button() != Qt::LeftButton)
        return false;
    if (QWindow* handle = window_->windowHandle(); handle && handle->startSystemMove())
        return true;
    manualActive_ = true;
    // Where in the frame the press fell: a press at (510, 320) on a frame at (500, 300) keeps (10,
    // 20). QWidget::move() also places the frame's corner, so subtracting this offset holds that
    // point under the pointer.
    grabOffset_ = press->globalPosition().toPoint() - window_->frameGeometry().topLeft();
    // With the grab, moves and the release still arrive here when the pointer leaves the window.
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

#include "WindowShape.moc"
