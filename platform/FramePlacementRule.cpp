/*
 * Keeps a window's frame at a requested place while reports about it trickle in. A request
 * activates the rule and places the frame; later reports either place it again through placeFor,
 * are ignored as late news, or end the rule. Everything placeFor remembers serves to tell late
 * news from a real move or resize.
 */
#include "FramePlacementRule.h"

namespace {

template <typename T> void remember(QList<T>& seen, const T& value) {
    if (!seen.contains(value))
        seen.append(value);
}

} // namespace

QPoint FramePlacementRule::request(Target target, const QRect& frame, const QRect& client) {
    target_ = std::move(target);
    active_ = true;
    return placeFor(frame, client);
}

std::optional<QPoint> FramePlacementRule::exposed(const QRect& frame, const QRect& client) {
    if (!active_)
        return std::nullopt;
    exposed_ = true;
    return placeFor(frame, client);
}

std::optional<QPoint> FramePlacementRule::geometryChanged(const QRect& frame, const QRect& client) {
    if (!active_)
        return std::nullopt;
    if (client.size() != client_) {
        // A size held before an earlier placement is a late report; an unknown one means a real
        // resize and ends the rule.
        if (!earlierClients_.contains(client.size()))
            active_ = false;
        return std::nullopt;
    }
    if (frame.size() != placed_.size())
        return placeFor(frame, client);
    // Before the window appears the window manager moves it where it likes; the place is
    // taken again once it shows.
    if (exposed_ && frame.topLeft() != placed_.topLeft() && !isOutdated(client.topLeft()))
        active_ = false;
    return std::nullopt;
}

QPoint FramePlacementRule::placeFor(const QRect& frame, const QRect& client) {
    remember(earlierPositions_, client.topLeft());
    // Invalid until the first placement, when there is no earlier target to remember.
    if (placed_.isValid())
        remember(earlierPositions_, placedClient_);
    if (client_.isValid() && client_ != client.size())
        remember(earlierClients_, client_);
    client_ = client.size();
    placed_ = QRect(target_(frame.size()), frame.size());
    // The client keeps its offset in the frame: frame (100,100) with client (104,130), placed at
    // (0,0), expects the client at (4,30).
    placedClient_ = placed_.topLeft() + (client.topLeft() - frame.topLeft());
    return placed_.topLeft();
}

bool FramePlacementRule::isOutdated(const QPoint& clientPosition) const {
    return clientPosition == placedClient_ || earlierPositions_.contains(clientPosition);
}
