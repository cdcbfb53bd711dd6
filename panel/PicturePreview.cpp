#include "PicturePreview.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The scale at which `picture` shows whole within `area`, never enlarged.
qreal shownScale(QSize picture, QSize area) {
    return std::min(
        {qreal(1), qreal(area.width()) / picture.width(), qreal(area.height()) / picture.height()});
}

} // namespace

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PicturePreview::setPictureSize(QSize size) {
    pictureSize_ = size.expandedTo(QSize(1, 1));
    image_ = QImage();
    const QSize area = maximumSize();
    const qreal upright = shownScale(pictureSize_, area);
    const qreal quarterTurned = shownScale(pictureSize_.transposed(), area);
    turned_ = quarterTurned > upright;
    const QSize shown = turned_ ? pictureSize_.transposed() : pictureSize_;
    const qreal scale = std::max(upright, quarterTurned);
    resize(scale < 1 ? shown.scaled(area, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : shown);
    update();
}

void PicturePreview::Cls() {
    image_ = QImage();
    update();
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (image_.isNull())
        return;
    if (!turned_ && image_.size() == size()) {
        painter.drawImage(QPoint(0, 0), image_);
        return;
    }
    const QSize shown = turned_ ? image_.size().transposed() : image_.size();
    const QSize onBox = shown.scaled(size(), Qt::KeepAspectRatio);
    // Scaled down as a whole picture (each pixel from the area it covers), then turned: thin
    // print stays readable where a sampled scaling would drop it.
    const QImage scaled = image_.scaled(turned_ ? onBox.transposed() : onBox, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
    painter.drawImage(QPoint(0, 0), turned_ ? scaled.transformed(QTransform().rotate(90)) : scaled);
}

void PicturePreview::resizeEvent(QResizeEvent*) {
    if (!image_.isNull())
        fitImage();
}

void PicturePreview::fitImage() {
    QSize wanted = pictureSize_.isValid() ? pictureSize_ : size();
    if (wanted.isEmpty()) {
        if (!image_.isNull())
            return;
        wanted = QSize(1, 1); // asked for before the box has a size
    }
    if (image_.size() == wanted)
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

void PicturePreview::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit DblClick();
    event->accept();
}
