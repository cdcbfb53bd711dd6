#include "ChimeiCtl_B.h"

#include "ChimeiFrame.h"
#include "ColorRef.h"
#include "Companion.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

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
    frame_->setGeometry(0, 0, FrameWidth, FrameHeight);
    frame_->setAppearance(props_.Appearance);
}

void ChimeiCtl_B::setBackColor(uint32_t color) {
    props_.BackColor = color;
    surface_.setBackColor(color);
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
    frame_->resize(appearance != 0 ? RaisedFrameSize : FlatFrameSize);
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

ChimeiCtl_B::Layout ChimeiCtl_B::layoutFor(int count, int16_t mode) {
    switch (count) {
    case 0:
        return {0, 0};
    case 1:
        return {80, 0};
    case 2:
        return mode == 2 ? Layout{48, 64} : Layout{32, 96};
    case 3:
        return {16, 64};
    case 4:
        return {8, 48};
    case 5:
        return {4, 38};
    default:
        return {0, CellPitch};
    }
}

void ChimeiCtl_B::SetChimei(const QString& name) {
    chimei_ = name;
    // A new name, the empty one included, ends the scroll of the previous one.
    scroller_->stop();
    surface_.clear();
    frame_->setBackColor(props_.BackColor);
    if (name.isEmpty()) {
        moveSurface(0);
        return;
    }
    surface_.setHeight(FrameHeight);
    const int32_t byteCount = LenB_ASCII(name);
    const int count = byteCount / 2;
    const bool scrolls = count > LongestStandingName;
    moveSurface(frame_->height());
    const Layout layout = layoutFor(count, props_.Mode);
    if (scrolls)
        surface_.setHeight(CellPitch * count);
    else
        moveSurface(0);
    for (int32_t k = 1; 2 * k - 1 <= byteCount; ++k) {
        const QByteArray piece = MidB_ASCII(name, 2 * k - 1, 2);
        if (!piece.isEmpty())
            DrawDot16(CellLeft, layout.firstTop + (k - 1) * layout.pitch, piece);
    }
    if (scrolls)
        scroller_->start(frame_->height(), surface_.height(), screenFrameRate());
}

void ChimeiCtl_B::DrawDot16(int32_t x, int32_t y, const QByteArray& piece) {
    const bool transposed = cell_.print(piece, props_.FontMode, props_.FontBold);
    if (piece.isEmpty())
        return;
    for (int cy = 0; cy < DotMatrixCell::Size; ++cy) {
        for (int cx = 0; cx < DotMatrixCell::Size; ++cx) {
            if (!cell_.isLit(cx, cy))
                continue;
            if (transposed)
                surface_.plot(x + DotPitch * cy, y + DotPitch * cx);
            else
                surface_.plot(x + DotPitch * cx, y + DotPitch * cy);
        }
    }
    frame_->update();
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
    surface_.setForeColor(stored.ForeColor);
    frame_->setBackColor(stored.BackColor);
    frame_->setAppearance(stored.Appearance);
    changed_ = false;
    update();
}

void ChimeiCtl_B::moveSurface(int top) {
    surface_.setTop(top);
    frame_->update();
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
