#include "FramePlacementRule.h"

namespace {

template <typename T> void remember(QList<T>& seen, const T& value) {
    if (!seen.contains(value))
        seen.append(value);
}

} // namespace

QPoint FramePlacementRule::request(Target target, const QRect& frame, const QSize& client) {
    target_ = std::move(target);
    active_ = true;
    return placeFor(frame, client);
}

std::optional<QPoint> FramePlacementRule::exposed(const QRect& frame, const QSize& client) {
    if (!active_)
        return std::nullopt;
    exposed_ = true;
    return placeFor(frame, client);
}

std::optional<QPoint> FramePlacementRule::geometryChanged(const QRect& frame, const QSize& client) {
    if (!active_)
        return std::nullopt;
    if (client != client_) {
        if (!earlierClients_.contains(client))
            active_ = false;
        return std::nullopt;
    }
    if (frame.size() != placed_.size())
        return placeFor(frame, client);
    // Before the window appears the window manager moves it where it likes; the place is
    // taken again once it shows.
    if (exposed_ && frame.topLeft() != placed_.topLeft() && !isOutdated(frame.topLeft()))
        active_ = false;
    return std::nullopt;
}

QPoint FramePlacementRule::placeFor(const QRect& frame, const QSize& client) {
    remember(earlierPositions_, frame.topLeft());
    if (placed_.isValid())
        remember(earlierPositions_, placed_.topLeft());
    if (client_.isValid() && client_ != client)
        remember(earlierClients_, client_);
    client_ = client;
    placed_ = QRect(target_(frame.size()), frame.size());
    return placed_.topLeft();
}

bool FramePlacementRule::isOutdated(const QPoint& framePosition) const {
    return earlierPositions_.contains(framePosition);
}
