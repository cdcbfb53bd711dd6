#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

// A white picture box that keeps what is drawn into it: the drawing lives in a retained image,
// repainted from there and copied from there. The image has the box's size, or the picture size
// given to it; a blank drawing holds no pixels, its white image made when it is first asked for.
// A picture larger than the box's maximum size is shown whole at the largest scale that fits:
// turned a quarter clockwise when that shows it larger (a tall ticket in the wide place), so
// that its print stays legible.
class PicturePreview final : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QWidget* parent = nullptr);

    // The retained drawing, white where nothing was drawn; call update() after drawing into it.
    QImage& image() {
        fitImage();
        return image_;
    }
    // Null while the drawing is blank.
    const QImage& image() const { return image_; }

    // The drawing becomes `size` (white), and the box takes the size it is shown at.
    void setPictureSize(QSize size);
    // Whether the picture is shown turned a quarter clockwise.
    bool turned() const { return turned_; }

    // Blanks the drawing to white, giving its pixels back.
    void Cls();

signals:
    // Any mouse button pressed on the box, with the position in the box's coordinates.
    void MouseDown(Qt::MouseButton button, QPoint position);
    // The left button double-clicked on the box.
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The size the drawing should have: the picture size once given, else the box's size (a
    // hidden box gets its resize event only when it shows, so this is checked on every use).
    void fitImage();

    QImage image_;
    QSize pictureSize_; // invalid until a picture size is given
    bool turned_ = false;
};
