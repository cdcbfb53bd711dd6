/*
 * Turns a left-button release inside the label into a click on the owning button, provided that
 * button still exists and is enabled.
 */
#include "CaptionTail.h"

#include <QAbstractButton>
#include <QMouseEvent>

CaptionTail::CaptionTail(const QString& text, QAbstractButton* owner, QWidget* parent)
    : QLabel(text, parent), owner_(owner) {}

void CaptionTail::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        owner_ && owner_->isEnabled())
        owner_->click();
    QLabel::mouseReleaseEvent(event);
}
