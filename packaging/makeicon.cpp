// makeicon: the program's icon, drawn from a few shapes: a fare board's dark plate with the
// stop-name strip's lamps at the left and lit fare cells at the right.
//   makeicon FOLDER NAME    writes FOLDER/scalable/NAME.svg and FOLDER/SIZExSIZE/NAME.png
// The SVG and every PNG are drawn from the same shapes, so the sizes never drift apart.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

// One shape on a 256 x 256 canvas.
struct Shape {
    enum class Kind { RoundedRect, Ellipse } kind;
    QRectF box;
    qreal radius;
    QColor fill;
};

constexpr qreal Canvas = 256;

std::vector<Shape> iconShapes() {
    std::vector<Shape> shapes;
    shapes.push_back({Shape::Kind::RoundedRect, {8, 32, 240, 192}, 24, QColor(0x52, 0x52, 0x52)});
    shapes.push_back({Shape::Kind::RoundedRect, {20, 44, 56, 168}, 8, QColor(0x10, 0x10, 0x10)});
    // The strip's lamps: three columns of yellow dots, the middle one a little dimmer.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 3; ++column) {
            const bool lit = (row + column) % 3 != 1;
            shapes.push_back({Shape::Kind::Ellipse,
                              {28.0 + column * 14, 54.0 + row * 19.5, 12, 12},
                              0,
                              lit ? QColor(0xF0, 0xE0, 0x40) : QColor(0x40, 0x3C, 0x18)});
        }
    // Three rows of two fare cells, each with an amber bar for its digits.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column) {
            const QRectF cell(88.0 + column * 78, 52.0 + row * 54, 70, 44);
            shapes.push_back({Shape::Kind::RoundedRect, cell, 4, QColor(0x08, 0x08, 0x08)});
            shapes.push_back({Shape::Kind::RoundedRect, cell.adjusted(10, 14, -10, -14), 3,
                              QColor(0xFF, 0xB0, 0x30)});
        }
    return shapes;
}

void paint(QPainter& painter, qreal size) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / Canvas, size / Canvas);
    painter.setPen(Qt::NoPen);
    for (const Shape& shape : iconShapes()) {
        painter.setBrush(shape.fill);
        if (shape.kind == Shape::Kind::Ellipse)
            painter.drawEllipse(shape.box);
        else
            painter.drawRoundedRect(shape.box, shape.radius, shape.radius);
    }
}

QString svgOf(const Shape& shape) {
    const QString fill = shape.fill.name();
    const QRectF& b = shape.box;
    if (shape.kind == Shape::Kind::Ellipse)
        return QStringLiteral("  <ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\"/>\n")
            .arg(b.center().x())
            .arg(b.center().y())
            .arg(b.width() / 2)
            .arg(b.height() / 2)
            .arg(fill);
    return QStringLiteral(
               "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
        .arg(b.x())
        .arg(b.y())
        .arg(b.width())
        .arg(b.height())
        .arg(shape.radius)
        .arg(fill);
}

bool writeSvg(const QString& path) {
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" "
                                  "height=\"256\" viewBox=\"0 0 256 256\">\n");
    for (const Shape& shape : iconShapes())
        text += svgOf(shape);
    text += QStringLiteral("</svg>\n");
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writePng(const QString& path, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, size);
    painter.end();
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: makeicon FOLDER NAME\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    bool written = folder.mkpath(QStringLiteral("scalable")) &&
                   writeSvg(folder.filePath(QStringLiteral("scalable/%1.svg").arg(name)));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString sized = QStringLiteral("%1x%1").arg(size);
        written = written && folder.mkpath(sized) &&
                  writePng(folder.filePath(QStringLiteral("%1/%2.png").arg(sized, name)), size);
    }
    if (!written)
        std::fprintf(stderr, "makeicon: cannot write into %s\n", argv[1]);
    return written ? 0 : 2;
}
