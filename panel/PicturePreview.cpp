#include "PicturePreview.h"

#include <QMouseEvent>
#include <QPainter>

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_ = QImage(QSize(1, 1), QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void PicturePreview::setPictureSize(QSize size) {
    pictureSize_ = size.expandedTo(QSize(1, 1));
    image_ = QImage(pictureSize_, QImage::Format_RGB32);
    image_.fill(Qt::white);
    const QSize area = maximumSize();
    const bool fits =
        pictureSize_.width() <= area.width() && pictureSize_.height() <= area.height();
    resize(fits ? pictureSize_
                : pictureSize_.scaled(area, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    update();
}

void PicturePreview::Cls() {
    image().fill(Qt::white);
    update();
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (image_.size() == size()) {
        painter.drawImage(QPoint(0, 0), image_);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), image_.size().scaled(size(), Qt::KeepAspectRatio)),
                      image_);
}

void PicturePreview::resizeEvent(QResizeEvent*) {
    fitImage();
}

void PicturePreview::fitImage() {
    const QSize wanted = pictureSize_.isValid() ? pictureSize_ : size();
    if (image_.size() == wanted || wanted.isEmpty())
        return;
    // The drawing survives a resize; new area is white.
    QImage grown(wanted, QImage::Format_RGB32);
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
