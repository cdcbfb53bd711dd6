// Group box frames drawn from the frame picture read ahead look as the style draws them itself,
// and drawing them loads no image plug-in.
#include "GroupBoxFrame.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QPixmapCache>
#include <QStyle>
#include <QTest>

namespace {

bool anyImagePluginMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// A titled group box and an untitled one, side by side, as the panel has both.
QImage drawnGroupBoxes() {
    QWidget window;
    window.resize(240, 90);
    auto* titled = new QGroupBox(QStringLiteral("音合"), &window);
    titled->setGeometry(5, 5, 110, 80);
    auto* plain = new QGroupBox(&window);
    plain->setGeometry(125, 5, 110, 80);
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    window.render(&image);
    return image;
}

} // namespace

class TestGroupBoxFrame : public QObject {
    Q_OBJECT
private slots:
    void drawsAsTheStyleDoesWithoutImagePlugins() {
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        QVERIFY(!anyImagePluginMapped()); // nothing before has loaded one
        GroupBoxFrame::preload();
        const QImage ahead = drawnGroupBoxes();
        QVERIFY(!anyImagePluginMapped());

        // The style's own way: the picture loaded by name, through the plug-ins.
        QPixmapCache::clear();
        const QImage own = drawnGroupBoxes();
        if (QImageReader::supportedImageFormats().contains("jpeg"))
            QVERIFY(anyImagePluginMapped()); // else the first check proved nothing
        QCOMPARE(ahead, own);
        QImage blank(ahead.size(), ahead.format());
        blank.fill(Qt::white);
        QVERIFY(ahead != blank); // frames were drawn at all
    }
};

QTEST_MAIN(TestGroupBoxFrame)
#include "test_group_box_frame.moc"
