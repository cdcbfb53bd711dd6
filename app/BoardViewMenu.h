#pragma once

#include <QMenu>

class BoardView;

// The board's right-click menu: サイズ, with the scales, full screen and the monitors, and the
// strip's round lamps; the current choices checked; then the entries of the board itself.
class BoardViewMenu final : public QMenu {
    Q_OBJECT
public:
    BoardViewMenu(BoardView& view, QWidget* parent);

    // "1倍", "1.5倍", ...
    static QString scaleCaption(qreal scale);
    // "name (width×height)"
    static QString monitorCaption(const QScreen* screen);
    // Why a scale's entry is disabled: the board at that scale and the work area it exceeds.
    static QString tooLargeTip(qreal scale, QSize workArea);

private:
    void addScales(QMenu* size);
    void addMonitors(QMenu* size);

    BoardView& view_;
};
