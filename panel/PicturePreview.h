#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

// A white picture box that keeps what is drawn into it: the drawing lives in a retained image,
// repainted from there and copied from there. The image has the box's size, or the picture size
// given to it; a picture larger than the box's maximum size is shown scaled down whole.
class PicturePreview final : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // The retained drawing; call update() after drawing into it.
    QImage& image() {
        fitImage();
        return image_;
    }
    const QImage& image() const { return image_; }

    // The drawing becomes `size` (white), and the box takes that size, scaled down to fit its
    // maximum size with the same proportions when it is larger.
    void setPictureSize(QSize size);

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
    // The size the drawing should have: the picture size once given, else the box's size (a
    // hidden box gets its resize event only when it shows, so this is checked on every use).
    void fitImage();

    QImage image_;
    QSize pictureSize_; // invalid until a picture size is given
};
