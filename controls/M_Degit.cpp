#include "M_Degit.h"

#include "ColorRef.h"
#include "Companion.h"
#include "DegitText.h"
#include "SegmentFont.h"
#include "ViewScale.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>
#include <utility>

namespace {

constexpr int16_t DefaultKeta = 4;
constexpr int16_t MaxKeta = 15;

// Both layers are drawn one pixel above the top edge; the glyph outlines leave room for it.
constexpr int GlyphLift = 1;

QRgb toRgb(uint32_t color) {
    return colorFromColorRef(color).rgb();
}

// Copies `source` into `target` of the same size and format without a new allocation.
void copyPixels(const QImage& source, QImage& target) {
    if (target.size() != source.size() || target.format() != source.format()) {
        target = source.copy();
        return;
    }
    // Row by row through the bits, so that the image is checked for sharing once, not per row.
    const qsizetype rowBytes = qsizetype(source.width()) * 4;
    uchar* out = target.bits();
    const uchar* in = source.constBits();
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(out + y * target.bytesPerLine(), in + y * source.bytesPerLine(), rowBytes);
}

// Each of the four 8-bit channels of `x` times `a` / 255, rounded (the painter's own formula).
uint byteMul(uint x, uint a) {
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// Draws the premultiplied `glyph` over the opaque `target` with its top-left corner at `origin`
// (device pixels), clipped to the target. This is the painter's source-over blend, without the
// cost of setting up a painter for a handful of small blits.
void blendOver(QImage& target, QPoint origin, const QImage& glyph) {
    const QRect area = QRect(origin, glyph.size()).intersected(target.rect());
    uchar* targetBits = target.bits();
    const uchar* glyphBits = glyph.constBits();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(targetBits + y * target.bytesPerLine()) + area.left();
        const auto* in =
            reinterpret_cast<const QRgb*>(glyphBits + (y - origin.y()) * glyph.bytesPerLine()) +
            (area.left() - origin.x());
        for (int x = 0; x < area.width(); ++x) {
            const QRgb src = in[x];
            const uint alpha = qAlpha(src);
            if (alpha == 255)
                out[x] = src;
            else if (alpha != 0)
                out[x] = src + byteMul(out[x], 255 - alpha);
        }
    }
}

// The pixels of the pictures that cells show, one copy for every cell that shows the same one:
// a board at rest shows the same blank or fare in many of its cells. A cell draws into its own
// copy only while no other cell shares it. Used from the GUI thread.
QHash<M_Degit::Picture, QImage>& sharedPictures() {
    static QHash<M_Degit::Picture, QImage> pictures;
    return pictures;
}

// Copies that only the list holds any more (a copy of a cell's picture, read and kept elsewhere,
// outlived the cell's showing it) go once the list has doubled since the last look.
void forgetUnshownPictures(QHash<M_Degit::Picture, QImage>& shared) {
    static qsizetype lookAt = 64;
    if (shared.size() <= lookAt)
        return;
    shared.removeIf([](const auto& entry) { return entry.value().isDetached(); });
    lookAt = qMax<qsizetype>(64, 2 * shared.size());
}

} // namespace

size_t qHash(const M_Degit::Picture& p, size_t seed) {
    return qHashMulti(seed, p.text, p.back, p.unlit, p.lit, p.deviceSize.width(),
                      p.deviceSize.height(), p.boardWidth, p.basePositions, p.look.style,
                      p.look.box.width(), p.look.box.height(), p.look.dpr, p.look.scale, p.drawn);
}

M_Degit::M_Degit(Companion& companion, QWidget* parent) : QWidget(parent), companion_(companion) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The rendering variant of present-day systems applies: no extra spacing after a character,
    // bold digits (the members' initial values). The cell starts at its default size showing
    // only its background.
    const QSize cell = positionSize(props_.DegitSize);
    resizeForBoard({cell.width() * props_.Keta, cell.height()});
    showBlank();
}

M_Degit::~M_Degit() {
    letPixelsGo();
}

QSize M_Degit::positionSize(int degitSize) {
    switch (degitSize) {
    case 1:
        return {17, 26};
    case 2:
        return {19, 29};
    case 3:
        return {11, 15};
    default:
        return {13, 20};
    }
}

void M_Degit::setViewScale(qreal scale) {
    if (scale <= 0 || qFuzzyCompare(scale, viewScale_))
        return;
    const QSize board = boardSize();
    viewScale_ = scale;
    resizeForBoard(board);
    DrawDegit();
}

QSize M_Degit::boardSize() const {
    return ViewScale::own(size(), viewScale_);
}

void M_Degit::resizeForBoard(QSize board) {
    resize(ViewScale::scaled(board, viewScale_));
}

void M_Degit::setBaseForeColor(uint32_t color) {
    props_.BaseForeColor = color;
    markChanged();
    DrawDegit();
}

void M_Degit::setDegitForeColor(uint32_t color) {
    props_.DegitForeColor = color;
    markChanged();
    DrawDegit();
}

void M_Degit::setFillZero(int16_t digits) {
    drawPending(); // with the property as it was
    props_.FillZero = digits > props_.Keta ? props_.Keta : digits;
    markChanged();
}

void M_Degit::setZeroMode(int16_t mode) {
    drawPending(); // with the property as it was
    props_.ZeroMode = mode >= 4 ? 0 : mode;
    markChanged();
}

void M_Degit::setShift(int16_t positions) {
    drawPending(); // with the property as it was
    if (positions > props_.Keta - 1)
        positions = static_cast<int16_t>(props_.Keta - 1);
    if (positions < 0)
        positions = 0;
    props_.Shift = positions;
    markChanged();
}

void M_Degit::setKeta(int16_t positions) {
    props_.Keta = positions >= 1 && positions <= MaxKeta ? positions : DefaultKeta;
    markChanged();
    Resize();
}

void M_Degit::setDegitSize(int16_t size) {
    props_.DegitSize = size >= 0 && size <= 3 ? size : 0;
    markChanged();
    Resize();
}

void M_Degit::setDegitStyle(int16_t style) {
    props_.DegitStyle = style;
    markChanged();
    DrawDegit();
}

void M_Degit::setValue(const QVariant& value) {
    props_.Value = value;
    markChanged();
    DrawDegit();
}

void M_Degit::setUserSet(bool allowed) {
    props_.UserSet = allowed;
    markChanged();
}

void M_Degit::setBackColor(uint32_t color) {
    props_.BackColor = color;
    markChanged();
    DrawDegit();
}

WId M_Degit::hwnd() const {
    return winId();
}

int32_t M_Degit::ShowSetDlg() {
    int16_t zeroMode = props_.ZeroMode;
    int16_t shift = props_.Shift;
    int16_t fillZero = props_.FillZero;
    const int32_t result = companion_.Call_dlg100(this, props_.Keta, zeroMode, shift, fillZero);
    // The dialog hands back valid settings whether or not it was confirmed; they are taken as
    // they come.
    props_.ZeroMode = zeroMode;
    props_.Shift = shift;
    props_.FillZero = fillZero;
    DrawDegit();
    return result;
}

void M_Degit::ResetDegit(bool allLit) {
    const int16_t shift = props_.Shift;
    const int16_t zeroMode = props_.ZeroMode;
    const int16_t fillZero = props_.FillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(allLit ? QString(qMax<int>(props_.Keta, 0), u'8') : QStringLiteral(""));
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void M_Degit::restore(const Stored& stored) {
    drawPending();
    props_ = stored;
    changed_ = false;
}

void M_Degit::paintEvent(QPaintEvent*) {
    drawPending();
    // Moved to a screen of another pixel ratio: the picture is made again at the new ratio.
    if (picture_.dpr != devicePixelRatioF()) {
        if (picture_.drawn)
            render();
        else
            showBlank();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, picture());
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit DblClick();
}

// A drawing still asked for is made at the new size, as Resize() asks for anyway; a drawn picture
// is kept.
void M_Degit::resizeEvent(QResizeEvent*) {
    drawPending();
    keepPictureResized();
}

void M_Degit::DrawDegit() {
    drawingPending_ = true;
    update();
}

void M_Degit::drawPending() {
    if (!drawingPending_)
        return;
    drawingPending_ = false;
    render();
}

const QImage& M_Degit::surface() const {
    // Drawing the picture that was asked for changes nothing that the cell shows.
    auto* self = const_cast<M_Degit*>(this);
    self->drawPending();
    return picture();
}

void M_Degit::Resize() {
    const QSize cell = positionSize(props_.DegitSize);
    resizeForBoard({cell.width() * props_.Keta, cell.height()});
    DrawDegit();
}

void M_Degit::render() {
    Picture next;
    next.dpr = devicePixelRatioF();
    next.deviceSize = deviceSize(next.dpr);
    next.drawn = true;
    next.text =
        DegitText::shown(props_.Value, props_.ZeroMode, props_.FillZero, props_.Shift, props_.Keta);
    // Laid out in the cell's pixels at scale 1.
    next.look = glyphLook(next.dpr);
    next.back = toRgb(props_.BackColor);
    next.unlit = toRgb(props_.BaseForeColor);
    next.lit = toRgb(props_.DegitForeColor);
    next.boardWidth = boardSize().width();
    const int advance = next.look.box.width() + charExtra_;
    next.basePositions = qBound(0, int(props_.Keta), next.boardWidth / advance + 1);
    showPicture(std::move(next));
}

void M_Degit::showBlank() {
    Picture blank;
    blank.dpr = devicePixelRatioF();
    blank.deviceSize = deviceSize(blank.dpr);
    blank.back = toRgb(props_.BackColor);
    showPicture(std::move(blank));
}

void M_Degit::showPicture(Picture next) {
    if (resized_.isNull() && next == picture_)
        return;
    resized_ = QImage();
    letPixelsGo();
    picture_ = std::move(next);
    if (picture_.deviceSize.isEmpty()) {
        pixels_ = QImage();
        return;
    }
    QHash<Picture, QImage>& shared = sharedPictures();
    const auto found = shared.constFind(picture_);
    if (found != shared.constEnd()) {
        pixels_ = found.value();
        return;
    }
    // Drawn into the cell's own copy where no other cell shares it (a fare change of a cell that
    // showed a fare of its own).
    if (!pixels_.isDetached() || pixels_.size() != picture_.deviceSize)
        pixels_ = QImage(picture_.deviceSize, QImage::Format_RGB32);
    if (pixels_.devicePixelRatio() != picture_.dpr)
        pixels_.setDevicePixelRatio(picture_.dpr);
    drawPicture(pixels_);
    shared.insert(picture_, pixels_);
    forgetUnshownPictures(shared);
}

void M_Degit::letPixelsGo() {
    if (pixels_.isNull())
        return;
    QHash<Picture, QImage>& shared = sharedPictures();
    const auto found = shared.find(picture_);
    if (found == shared.end() || found.value().constBits() != pixels_.constBits())
        return;
    // Taken out, the copy stays only with its other holders; put back if there are some.
    shared.erase(found);
    if (!pixels_.isDetached())
        shared.insert(picture_, pixels_);
}

const QImage& M_Degit::picture() const {
    return resized_.isNull() ? pixels_ : resized_;
}

void M_Degit::drawPicture(QImage& target) {
    const Picture& p = picture_;
    if (!p.drawn) {
        target.fill(QColor(p.back));
        return;
    }
    // Clear to BackColor and lay the base layer, an unlit "8" in every position from the left
    // edge: the same picture every time, kept ready.
    const int advance = p.look.box.width() + charExtra_;
    copyPixels(glyphs_.baseLayer(p.look, target.size(), p.back, p.unlit, p.basePositions, advance),
               target);
    // Lit layer: the text, ending at the right edge; `factor` takes the cell's pixels at scale 1
    // to the picture's.
    const qreal factor = p.look.dpr * p.look.scale;
    const int top = qRound(-GlyphLift * factor);
    int x = p.boardWidth - int(p.text.size()) * advance;
    for (const QChar c : p.text) {
        const uint8_t segments = SegmentFont::segmentsOf(c);
        if (segments != 0 && x > -advance)
            blendOver(target, QPoint(qRound(x * factor), top),
                      glyphs_.glyph(p.look, DegitGlyphCache::Lit, p.lit, segments));
        x += advance;
    }
}

QSize M_Degit::deviceSize(qreal dpr) const {
    return (QSizeF(size()) * dpr).toSize();
}

void M_Degit::keepPictureResized() {
    const qreal dpr = devicePixelRatioF();
    const QSize device = deviceSize(dpr);
    if (picture_.deviceSize == device && picture_.dpr == dpr)
        return;
    const bool keep = !picture_.deviceSize.isEmpty() && picture_.dpr == dpr;
    const QRgb back = toRgb(props_.BackColor);
    if (device.isEmpty() || !keep ||
        (!picture_.drawn && resized_.isNull() && picture_.back == back)) {
        // Nothing to keep, or only BackColor: a blank of the new size is the same picture.
        const bool drawn = picture_.drawn && device.isEmpty();
        showBlank();
        picture_.drawn = drawn;
        return;
    }
    QImage next(device, QImage::Format_RGB32);
    next.setDevicePixelRatio(dpr);
    next.fill(QColor(back));
    {
        QPainter painter(&next);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, picture());
    }
    letPixelsGo();
    pixels_ = QImage();
    picture_.deviceSize = device;
    resized_ = next;
}

DegitGlyphCache::Look M_Degit::glyphLook(qreal dpr) const {
    DegitGlyphCache::Look look;
    look.style = props_.DegitStyle == 1 || props_.DegitStyle == 2 ? props_.DegitStyle : 0;
    look.box = positionSize(props_.DegitSize) - QSize(charExtra_, 0);
    look.dpr = dpr;
    look.scale = viewScale_;
    look.bold = digitBold_;
    look.yOffset = GlyphLift;
    return look;
}
