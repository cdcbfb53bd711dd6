#include "GroupBoxFrame.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

#include <cstdint>

namespace GroupBoxFrame {

namespace {

const QString FramePath = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// A value's bytes in memory order, each as its low then its high hex digit: how the pixmap
// cache's keys for files write the numbers in them.
template <typename Number>
QString cacheHex(Number value) {
    static const char digits[] = "0123456789abcdef";
    QString text;
    const auto* byte = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(Number); ++i) {
        text += QLatin1Char(digits[byte[i] & 0xf]);
        text += QLatin1Char(digits[byte[i] >> 4]);
    }
    return text;
}

// The key QPixmap's loading by file name looks for first: the file's absolute path, its time
// (seconds), its size and the kind of pixmap (0: a full-colour one).
QString fileCacheKey(const QFileInfo& file) {
    return QStringLiteral("qt_pixmap") + file.absoluteFilePath() +
           cacheHex(uint32_t(file.lastModified().toSecsSinceEpoch())) +
           cacheHex(uint64_t(file.size())) + cacheHex(uint32_t(0));
}

} // namespace

void preload() {
    if (QApplication::style()->name() != QStringLiteral("fusion"))
        return;
    const QFileInfo file(FramePath);
    if (!file.exists())
        return;
    QImageReader reader(FramePath, "png");
    reader.setAutoDetectImageFormat(false); // Qt's own PNG reader, no plug-in asked
    const QImage image = reader.read();
    if (!image.isNull())
        QPixmapCache::insert(fileCacheKey(file), QPixmap::fromImage(image));
}

} // namespace GroupBoxFrame
