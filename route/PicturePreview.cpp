/*
 * Painting copies the retained image into the widget, and a resize rebuilds that image at the
 * box's new size, keeping the old drawing at the top left.
 */
#include "PicturePreview.h"

#include <QMouseEvent>
#include <QPainter>

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
    // Qt no longer erases the background under this attribute, so paintEvent() has to cover the
    // whole box itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_ = QImage(QSize(1, 1), QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void PicturePreview::setPicture(const QImage& picture) {
    image_ = picture.convertToFormat(QImage::Format_RGB32);
    // The image is already in place, so a resize to its size finds nothing to fit or crop.
    resize(image_.size());
    update();
}

void PicturePreview::Cls() {
    image_.fill(Qt::white);
    update();
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(QPoint(0, 0), image_);
}

void PicturePreview::resizeEvent(QResizeEvent*) {
    fitImageToBox();
}

void PicturePreview::fitImageToBox() {
    if (image_.size() == size() || size().isEmpty())
        return;
    // The drawing survives a resize; new area is white.
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter painter(&grown);
    painter.drawImage(QPoint(0, 0), image_);
    painter.end();
    image_ = grown;
}

void PicturePreview::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(event->button(), event->position().toPoint());
    event->accept();
}
