#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

// Decides when a window's frame must be put in place again. The window manager frames a window
// after it is shown and may report the frame's size late, in several steps: the place is taken
// again whenever the frame's size changes, until the window is moved by someone else (the user
// dragging it) or resized by the program (whose own rules then hold).
//
// Each report gives the frame and the client area inside it, both on the screen. A busy window
// manager carries out and reports the places it was asked for long after they were asked for,
// while the frame's extents are already known: an old client place then shows inside a frame
// place never seen. So a place is told apart as old news by the client's position.
class FramePlacementRule {
public:
    // Where the frame's top-left corner goes for a frame of the given size.
    using Target = std::function<QPoint(const QSize& frameSize)>;

    // A new place is asked for; it replaces any earlier one. Returns where to move the frame now.
    QPoint request(Target target, const QRect& frame, const QRect& client);
    // The window has appeared on the screen. Returns where to move the frame, if anywhere.
    std::optional<QPoint> exposed(const QRect& frame, const QRect& client);
    // The window moved, was resized, or its frame changed.
    std::optional<QPoint> geometryChanged(const QRect& frame, const QRect& client);

    bool isActive() const { return active_; }

private:
    QPoint placeFor(const QRect& frame, const QRect& client);
    bool isOutdated(const QPoint& clientPosition) const;

    Target target_;
    bool active_ = false;
    bool exposed_ = false;
    QRect placed_;
    // Where the client goes inside the placed frame, and the client's size then.
    QPoint placedClient_;
    QSize client_;
    // Client positions and sizes the window had or was asked to take before the latest
    // placement: reports of them still arriving are late news, not a move by the user or a
    // resize by the program.
    QList<QPoint> earlierPositions_;
    QList<QSize> earlierClients_;
};
