#pragma once

#include <QImage>
#include <QWidget>

// A white picture box that keeps what is drawn into it: the drawing lives in a retained image of
// the box's size, repainted from there and copied from there.
class PicturePreview final : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // The retained drawing, of the box's size; call update() after drawing into it.
    QImage& image() {
        fitImageToBox();
        return image_;
    }
    const QImage& image() const { return image_; }

    // Shows a picture and sizes the box to it.
    void setPicture(const QImage& picture);

    // Blanks the drawing to white.
    void Cls();

signals:
    // Any mouse button pressed on the box, with the position in the box's coordinates.
    void MouseDown(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A hidden box gets its resize event only when it shows; the drawing follows the box's size
    // at once, so that a ticket drawn while the panel is hidden is whole.
    void fitImageToBox();

    QImage image_;
};
