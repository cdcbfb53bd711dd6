/*
 * Turns the back buffer of a digit cell into text by comparing pictures. shown() draws each known
 * character in a throwaway one-position cell that takes over the inspected cell's stored settings,
 * then looks up the crop of each position among those pictures. position() does the cropping on
 * both sides, so the compared images are cut the same way. isLit() needs no reference picture and
 * counts pixels near the lit colour instead.
 */
#include "DegitReader.h"

#include "M_Degit.h"
#include "ScriptedCompanion.h"

#include <cstdlib>

namespace DegitReader {

namespace {

// Red is in the low byte: 0x0080C0FF gives red 255, green 192, blue 128.
QRgb rgbOf(uint32_t color) {
    return qRgb(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

bool near(QRgb a, QRgb b) {
    constexpr int tolerance = 24;
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

QImage position(const M_Degit& cell, int index) {
    const QImage& surface = cell.surface();
    const qreal dpr = surface.devicePixelRatio();
    const int width = qRound(M_Degit::positionSize(cell.DegitSize()).width() * dpr);
    return surface.copy(index * width, 0, width, surface.height());
}

bool isLit(const M_Degit& cell, int index) {
    const QImage tile = position(cell, index);
    const QRgb lit = rgbOf(cell.DegitForeColor());
    int count = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            count += near(tile.pixel(x, y), lit) ? 1 : 0;
    return count >= 4;
}

QString knownCharacters() {
    return QStringLiteral(" 0123456789-AbCcdEFGHhIJLnoPqrtUuy_=");
}

QImage reference(const M_Degit& cell, QChar character) {
    ScriptedCompanion companion;
    M_Degit one(companion);
    M_Degit::Stored settings = cell.stored();
    settings.Keta = 1;
    settings.ZeroMode = -1;
    settings.FillZero = 0;
    settings.Shift = 0;
    one.restore(settings);
    one.setKeta(1); // resizes to one position
    one.setValue(QString(character));
    return position(one, 0);
}

QString shown(const M_Degit& cell) {
    const QString known = knownCharacters();
    QList<QImage> pictures;
    for (const QChar c : known)
        pictures.append(reference(cell, c));
    QString text;
    for (int i = 0; i < cell.Keta(); ++i) {
        const QImage tile = position(cell, i);
        // Pictures stand in the order of `known`, so the index found is also the index of the
        // character.
        const qsizetype match = pictures.indexOf(tile);
        text += match < 0 ? u'?' : known[match];
    }
    return text;
}

} // namespace DegitReader
