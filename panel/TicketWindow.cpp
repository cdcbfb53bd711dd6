/*
 * Shows a ticket image pixel for pixel in a tool window of exactly the image's size; Escape closes
 * it.
 */
#include "TicketWindow.h"

#include <QKeyEvent>
#include <QPainter>

TicketWindow::TicketWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("TicketWindow"));
    setWindowTitle(QStringLiteral("整理券（実寸）"));
    // Shown beside the panel, the panel keeps the driver's keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TicketWindow::showPicture(const QImage& picture) {
    picture_ = picture;
    setFixedSize(picture_.size());
    // A picture of the same size brings no resize, so the repaint is requested here.
    update();
}

void TicketWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

void TicketWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
