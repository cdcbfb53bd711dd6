#include "EntryFrame.h"

#include <QMouseEvent>

EntryFrame::EntryFrame(QWidget* parent) : QGroupBox(parent) {}

void EntryFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    // Labels pass their clicks on to the frame; they are not the frame's empty part.
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr) {
        event->accept();
        emit DblClick();
        return;
    }
    QGroupBox::mouseDoubleClickEvent(event);
}
