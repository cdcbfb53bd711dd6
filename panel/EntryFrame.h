#pragma once

#include <QGroupBox>

// A route-entry frame of the panel. Reports a double-click on its own surface, not on one of
// its controls, so that double-clicking the empty part of the frame swaps the entry frames.
class EntryFrame final : public QGroupBox {
    Q_OBJECT
public:
    explicit EntryFrame(QWidget* parent = nullptr);

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
