#include "ChimeiCtl_B.h"

#include "ChimeiFrame.h"
#include "ColorRef.h"
#include "Cp932.h"
#include "ViewScale.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// The strip is 525 x 2880 twips; the frame's right edge lies beyond it.
constexpr QSize StripSize(35, 192);
// The sizes Appearance gives the frame when set (a restored value does not resize).
constexpr QSize RaisedFrameSize(37, 195);
constexpr QSize FlatFrameSize(35, 185);
// A cell's top-left dot stands two pixels in from the surface's left edge.
constexpr int CellLeft = 2;
constexpr int DotPitch = 2;

} // namespace

ChimeiCtl_B::ChimeiCtl_B(QWidget* parent)
    : QWidget(parent), surface_(FrameHeight, NewBackColor, NewForeColor),
      frame_(new ChimeiFrame(surface_, this)), cell_(DotGlyphSource::installed()),
      scroller_(new ChimeiScroller(scrollHooks(), this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    props_.BackColor = NewBackColor;
    props_.ForeColor = NewForeColor;
    resize(StripSize);
    frame_->setBoardSize({FrameWidth, FrameHeight});
    frame_->setAppearance(props_.Appearance);
}

void ChimeiCtl_B::setBackColor(uint32_t color) {
    props_.BackColor = color;
    surface_.setBackColor(color);
    // Blank until the name is set again, also where the scroll brings new rows into view.
    shown_ = ChimeiLayout();
    frame_->setBackColor(color);
    markChanged();
    update();
}

void ChimeiCtl_B::setForeColor(uint32_t color) {
    props_.ForeColor = color;
    surface_.setForeColor(color);
    markChanged();
}

void ChimeiCtl_B::setSpeed(int16_t speed) {
    props_.Speed = speed;
    markChanged();
}

void ChimeiCtl_B::setScrollStartWait(int32_t ms) {
    props_.ScrollStartWait = ms;
    markChanged();
}

void ChimeiCtl_B::setMode(int16_t mode) {
    props_.Mode = mode;
    markChanged();
}

void ChimeiCtl_B::setAppearance(int16_t appearance) {
    props_.Appearance = appearance;
    frame_->setAppearance(appearance);
    frame_->setBoardSize(appearance != 0 ? RaisedFrameSize : FlatFrameSize);
    markChanged();
    update();
}

void ChimeiCtl_B::setFontMode(int16_t mode) {
    props_.FontMode = mode;
    markChanged();
}

void ChimeiCtl_B::setFontBold(bool bold) {
    props_.FontBold = bold;
    markChanged();
}

void ChimeiCtl_B::SetChimei(const QString& name) {
    chimei_ = name;
    // A new name, the empty one included, ends the scroll of the previous one.
    scroller_->stop();
    surface_.clear();
    frame_->setBackColor(props_.BackColor);
    // One conversion and one cut, whatever the name's length.
    shown_ = ChimeiLayout(Cp932::fromUnicode(name), props_.Mode);
    shownStyle_ = currentStyle();
    if (name.isEmpty()) {
        moveSurface(0);
        return;
    }
    surface_.setHeight(shown_.surfaceHeight());
    drawHeldCells();
    // A standing name shows at once; a scrolling one starts below the frame.
    moveSurface(shown_.scrolls() ? frame_->boardSize().height() : 0);
    if (shown_.scrolls())
        scroller_->start(frame_->boardSize().height(), surface_.height(), screenFrameRate());
}

void ChimeiCtl_B::DrawDot16(int32_t x, int32_t y, const QByteArray& piece) {
    drawCell(x, y, piece, currentStyle());
}

ChimeiCtl_B::CellStyle ChimeiCtl_B::currentStyle() const {
    return {props_.FontMode, props_.FontBold, colorFromColorRef(surface_.foreColor()).rgb()};
}

void ChimeiCtl_B::drawCell(int32_t x, int32_t y, const QByteArray& piece, const CellStyle& style) {
    const bool transposed = cell_.print(piece, style.fontMode, style.bold);
    if (piece.isEmpty())
        return;
    for (int cy = 0; cy < DotMatrixCell::Size; ++cy) {
        for (int cx = 0; cx < DotMatrixCell::Size; ++cx) {
            if (!cell_.isLit(cx, cy))
                continue;
            if (transposed)
                surface_.plot(x + DotPitch * cy, y + DotPitch * cx, style.dot);
            else
                surface_.plot(x + DotPitch * cx, y + DotPitch * cy, style.dot);
        }
    }
    frame_->update();
}

void ChimeiCtl_B::drawHeldCells() {
    const int from = surface_.heldTop();
    const auto [first, last] = shown_.cellsWithin(from, from + surface_.image().height());
    for (int k = first; k < last; ++k)
        drawCell(CellLeft, shown_.top(k), shown_.piece(k), shownStyle_);
}

// A long name's pixels are held only around the view: when the view leaves the held rows,
// the rows from its first cell on are held and their cells drawn.
void ChimeiCtl_B::holdRowsInView() {
    const int from = std::max(0, -surface_.top());
    const int to = std::min(surface_.height(), frame_->boardSize().height() - surface_.top());
    if (from >= to || surface_.holds(from, to))
        return;
    surface_.holdFrom(from - from % CellPitch);
    drawHeldCells();
}

void ChimeiCtl_B::setViewScale(qreal scale) {
    const qreal before = frame_->viewScale();
    if (scale <= 0 || qFuzzyCompare(scale, before))
        return;
    resize(ViewScale::scaled(ViewScale::own(size(), before), scale));
    frame_->setViewScale(scale);
    update();
}

void ChimeiCtl_B::Refresh() {
    frame_->update();
}

ChimeiCtl_B::Stored ChimeiCtl_B::stored() const {
    Stored values = props_;
    values.BackColor = surface_.backColor();
    return values;
}

void ChimeiCtl_B::restore(const Stored& stored) {
    props_ = stored;
    surface_.setBackColor(stored.BackColor);
    shown_ = ChimeiLayout();
    surface_.setForeColor(stored.ForeColor);
    frame_->setBackColor(stored.BackColor);
    frame_->setAppearance(stored.Appearance);
    changed_ = false;
    update();
}

void ChimeiCtl_B::moveSurface(int top) {
    surface_.setTop(top);
    holdRowsInView();
    frame_->update();
    emit surfaceMoved();
}

ChimeiScroller::Hooks ChimeiCtl_B::scrollHooks() {
    return {
        .speed = [this] { return props_.Speed; },
        .pauseMs = [this] { return props_.ScrollStartWait; },
        .firstRunStarting =
            [this] {
                if (props_.Speed == 0)
                    setSpeed(1);
            },
        .moved = [this](int top) { moveSurface(top); },
    };
}

double ChimeiCtl_B::screenFrameRate() const {
    const QScreen* shownOn = screen();
    return shownOn ? shownOn->refreshRate() : 60.0;
}

void ChimeiCtl_B::paintEvent(QPaintEvent* event) {
    // What the frame leaves uncovered once Appearance has made it smaller.
    QPainter painter(this);
    painter.fillRect(event->rect(), colorFromColorRef(props_.BackColor));
}
