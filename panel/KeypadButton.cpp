#include "KeypadButton.h"

namespace {

// Corners of the shape, right and bottom exclusive, as a window region takes them.
constexpr QPoint ShapeTopLeft{2, 2};
constexpr QPoint ShapeBottomRight{28, 25};

} // namespace

KeypadButton::KeypadButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

QRegion KeypadButton::keyShape() {
    const QRect body(ShapeTopLeft, QSize(ShapeBottomRight.x() - ShapeTopLeft.x(),
                                         ShapeBottomRight.y() - ShapeTopLeft.y()));
    // A 2 x 2 corner ellipse rounds off exactly the corner pixel of each corner.
    QRegion shape(body);
    for (const QPoint& corner :
         {body.topLeft(), body.topRight(), body.bottomLeft(), body.bottomRight()})
        shape -= QRegion(QRect(corner, QSize(1, 1)));
    return shape;
}

void KeypadButton::applyKeyShape() {
    setMask(keyShape());
    update();
}
