#include "WindowShape.h"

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
    path.addRoundedRect(QRectF(window->rect()), ellipseWidth / 2.0, ellipseHeight / 2.0);
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
    window->update();
}

void raiseWithoutMove(QWidget* window) {
    window->raise();
    window->activateWindow();
}

namespace {

// Places a window's frame when the window first appears, where its frame size is known. Until
// then the latest request wins; each request is also applied at once with the size known now.
class FramePlacement final : public QObject {
    Q_OBJECT
public:
    using Target = std::function<QPoint(const QSize& frameSize)>;

    static FramePlacement* of(QWidget* window) {
        if (auto* existing =
                window->findChild<FramePlacement*>(QString(), Qt::FindDirectChildrenOnly))
            return existing;
        return new FramePlacement(window);
    }

    void request(Target target) {
        target_ = std::move(target);
        place();
        QWindow* handle = window_->windowHandle();
        if (handle && !handle->isExposed() && !watching_) {
            handle->installEventFilter(this);
            watching_ = true;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            place();
            watched->removeEventFilter(this);
            watching_ = false;
        }
        return false;
    }

private:
    explicit FramePlacement(QWidget* window) : QObject(window), window_(window) {}

    void place() { window_->move(target_(window_->frameGeometry().size())); }

    QWidget* window_;
    Target target_;
    bool watching_ = false;
};

} // namespace

void moveFrameToBottomRight(QWidget* window, const QRect& screen) {
    FramePlacement::of(window)->request([screen](const QSize& frame) {
        return QPoint(screen.right() + 1 - frame.width(), screen.bottom() + 1 - frame.height());
    });
}

void keepFrameWithinWidth(QWidget* window, const QRect& area) {
    const QRect frame = window->frameGeometry();
    int left = frame.left();
    if (frame.right() > area.right())
        left = area.right() + 1 - frame.width();
    left = std::max(left, area.left());
    if (left != frame.left())
        window->move(left, frame.top());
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

#include "WindowShape.moc"
