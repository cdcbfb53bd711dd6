/*
 * Draws the fare board as one frameless window whose child controls sit at fixed places on an
 * unscaled 577 x 248 layout. The constructor creates the children, then connects them to the board
 * and run models. From then on changes arrive as signals, and each handler reads the model's
 * current state and passes it to the control concerned. Every view change goes through
 * setBoardView, which recomputes places, picture and window shape from the unscaled tables and the
 * current scale. The paint step draws only the panel picture and its surroundings; cells, labels,
 * clock and strip are widgets of their own.
 */
#include "Form1.h"

#include "BoardModel.h"
#include "ChimeiCtl_B.h"
#include "ColorRef.h"
#include "Fonts.h"
#include "IniRecords.h"
#include "M_Degit.h"
#include "PanelPicture.h"
#include "RunModel.h"
#include "ScreenFit.h"
#include "ViewScale.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>

namespace {

// Left edges of the eight columns. The steps are uneven (57 or 58 pixels), and some label columns
// lie one pixel left of their cells, so the places are tabled rather than computed.
constexpr std::array<int, 8> CellX{102, 160, 217, 275, 333, 390, 448, 506};
constexpr std::array<int, 8> LabelX{102, 160, 217, 275, 332, 390, 447, 505};
constexpr std::array<int, 5> CellY{44, 82, 120, 156, 193};
// Each label starts 14 or 15 pixels above its cell but is 16 high, so it overlaps the cell's top
// edge by a pixel or two.
constexpr std::array<int, 5> LabelY{30, 68, 105, 142, 179};
constexpr QSize CellSize{52, 20};
constexpr QSize LabelSize{52, 16};
constexpr QColor BoardBackground{0xC0, 0xC0, 0xC0};
constexpr std::array<QPoint, 2> ClockPlaces{QPoint(363, 2), QPoint(390, 2)};
// Label 1 under a numbering scheme: the digits' family or the words', at this size.
constexpr double FirstLabelPointSize = 10.0;

// Indexes count from 1, row by row: 8 is row 0, column 7, and 9 is row 1, column 0. Index 0 would
// give column -1, outside the tables, so callers pass 1 to 40 only.
int rowOf(int index) {
    return (index - 1) / 8;
}
int columnOf(int index) {
    return (index - 1) % 8;
}

} // namespace

Form1::Form1(Companion& companion, const BoardModel& model, const RunModel& run, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), model_(model), run_(run), drag_(this) {
    setFixedSize(BoardWidth, BoardHeight);
    // Qt no longer clears the background before painting, so paintEvent must cover the whole
    // window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    createFareCells(companion);
    createLabels();
    createClock(companion);
    createStripPlace();
    // Comes last because the connections use the strip control as a receiver. Connecting shows
    // nothing by itself: what the model already holds appears only through showWholeModel or a
    // later change.
    followModel();
}

void Form1::followModel() {
    // One signal can carry many changed cells, one bit per cell, so only those marked are redrawn.
    connect(&model_, &BoardModel::cellsChanged, this, [this](quint64 cells) {
        for (int k = 1; k <= CellCount; ++k) {
            if (cells & BoardModel::cellBit(k))
                showCell(k);
        }
    });
    connect(&model_, &BoardModel::labelChanged, this,
            [this](int k) { lblSeiriNum[k]->setText(model_.labelText(k)); });
    connect(&model_, &BoardModel::labelsLookChanged, this, &Form1::showLabelsLook);
    connect(&model_, &BoardModel::stripNameShown, ChimeiCtl, &ChimeiCtl_B::SetChimei);
    connect(&model_, &BoardModel::pictureChanged, this, &Form1::showPicture);
    connect(&run_, &RunModel::displayClearChanged, this, &Form1::displayClearChanged);
}

void Form1::showWholeModel() {
    for (int k = 1; k <= CellCount; ++k) {
        showCell(k);
        lblSeiriNum[k]->setText(model_.labelText(k));
    }
    showLabelsLook();
    showPicture();
}

void Form1::showCell(int index) {
    const BoardModel::Cell& cell = model_.cell(index);
    switch (cell.look) {
    case BoardModel::CellLook::Blank:
        Degit[index]->ResetDegit(false);
        break;
    case BoardModel::CellLook::AllLit:
        Degit[index]->ResetDegit(true);
        break;
    case BoardModel::CellLook::Value:
        Degit[index]->setValue(cell.value());
        break;
    }
}

void Form1::showLabelsLook() {
    using FirstLabelFont = BoardModel::FirstLabelFont;
    // With Board, label 1 keeps the font it has. The other choices change the family and size of
    // that label alone, while colour and visibility below apply to all forty.
    if (model_.firstLabelFont() != FirstLabelFont::Board) {
        QFont font = lblSeiriNum[1]->font();
        font.setFamily(model_.firstLabelFont() == FirstLabelFont::Word
                           ? QStringLiteral("ＭＳ Ｐゴシック")
                           : QStringLiteral("M_NumC2"));
        font.setPointSizeF(FirstLabelPointSize);
        lblSeiriNum[1]->setFont(font);
    }
    const QColor color = colorFromColorRef(model_.labelColor());
    for (int k = 1; k <= CellCount; ++k) {
        BoardLabel* label = lblSeiriNum[k];
        label->setVisible(model_.labelsVisible());
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
}

void Form1::showPicture() {
    // A negative number means no built-in picture is chosen, and the user's own is shown.
    // Otherwise the number indexes imgRes and must be 0 to 2.
    const int builtIn = model_.builtInPicture();
    setPicture(builtIn >= 0 ? imgRes[size_t(builtIn)] : model_.userPicture());
}

// The clock stops and goes blank under display clear, and runs again after it where it shows.
void Form1::displayClearChanged(bool on) {
    if (on) {
        Timer1->stop();
        // isVisibleTo asks whether the clock cell would show if the board did, so the answer is
        // right even while the board itself is hidden.
        for (M_Degit* clock : TimeDegit)
            clock->setValue(QString());
    } else if (TimeDegit[0]->isVisibleTo(this)) {
        Timer1->start();
    }
}

QRect Form1::cellRect(int index) {
    // Example: index 10 is column 1, row 1, so its cell starts at (160, 82).
    return {QPoint(CellX[columnOf(index)], CellY[rowOf(index)]), CellSize};
}

QRect Form1::labelRect(int index) {
    return {QPoint(LabelX[columnOf(index)], LabelY[rowOf(index)]), LabelSize};
}

void Form1::createFareCells(Companion& companion) {
    // Starts at 1, so Degit[0] stays null and loops over the cells must skip it.
    for (int k = 1; k <= CellCount; ++k) {
        auto* cell = new M_Degit(companion, this);
        cell->setObjectName(QStringLiteral("Degit%1").arg(k));
        cell->move(cellRect(k).topLeft());
        connect(cell, &M_Degit::DblClick, this, [this, k] { Degit_DblClick(k); });
        Degit[k] = cell;
    }
}

void Form1::createLabels() {
    // Label 0 is a spare that never shows; 1..40 stand over the cells. Controls created later lie
    // above earlier ones, so the labels are created after the cells.
    for (int k = 0; k <= CellCount; ++k) {
        auto* label = new BoardLabel(this);
        label->setObjectName(QStringLiteral("lblSeiriNum%1").arg(k));
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setFont(Fonts::labelFont());
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        if (k == 0) {
            label->setGeometry(QRect(QPoint(0, 0), LabelSize));
            label->hide();
        } else {
            label->setGeometry(labelRect(k));
        }
        lblSeiriNum[k] = label;
    }
}

void Form1::createClock(Companion& companion) {
    for (int i = 0; i < 2; ++i) {
        auto* cell = new M_Degit(companion, this);
        cell->setObjectName(QStringLiteral("TimeDegit%1").arg(i));
        cell->setKeta(2);
        cell->move(ClockPlaces[i]);
        // The clock starts hidden and its timer is not started here.
        cell->hide();
        TimeDegit[i] = cell;
    }
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

void Form1::createStripPlace() {
    ChimeiCtl = new ChimeiCtl_B(this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    ChimeiCtl->setGeometry(StripRect);
    // The board's strip: amber dots, flat frame.
    ChimeiCtl->restore({.ForeColor = 0x0080C0FF, .Appearance = 0});
}

void Form1::DegitInit() {
    // Writes straight to the controls; the board model is not changed by it.
    for (int k = 1; k <= CellCount; ++k) {
        Degit[k]->setDegitStyle(1);
        Degit[k]->ResetDegit(false);
    }
}

void Form1::setCellColors(uint32_t back, uint32_t unlit, uint32_t lit) {
    auto color = [&](M_Degit* cell) {
        cell->setBackColor(back);
        cell->setBaseForeColor(unlit);
        cell->setDegitForeColor(lit);
    };
    for (int k = 1; k <= CellCount; ++k)
        color(Degit[k]);
    for (M_Degit* clock : TimeDegit)
        color(clock);
}

void Form1::GetFormInfo(FormInfo& info) const {
    // The frame's corner is taken, not the client area's, to match placeFrameAt in SetFormInfo.
    const QPoint place = heldPlace_.value_or(WindowShape::frameGeometry(this).topLeft());
    info = {ScreenFit::toTwips(place.x()), ScreenFit::toTwips(place.y())};
}

void Form1::SetFormInfo(const FormInfo& info) {
    WindowShape::placeFrameAt(
        this, QPoint(ScreenFit::toPixels(info.BoardLeft), ScreenFit::toPixels(info.BoardTop)));
}

QRect Form1::toWindow(const QRect& boardRect) const {
    // Both corners rounded, so that neighbouring places stay apart by the scaled gap.
    const QPoint origin = boardArea().topLeft();
    // Example: label 1 spans x 102 to 153. At scale 1.5 its left is 153 and its right is round(154
    // * 1.5) - 1 = 230, giving a width of 78.
    auto scaled = [this](int v) { return qRound(v * scale_); };
    return QRect(origin + QPoint(scaled(boardRect.left()), scaled(boardRect.top())),
                 origin +
                     QPoint(scaled(boardRect.right() + 1) - 1, scaled(boardRect.bottom() + 1) - 1));
}

QRect Form1::boardArea() const {
    const QSize board = scaledBoardSize(scale_);
    // Example: scale 3 in a 1920 x 1080 window gives a 1731 x 744 board at (94, 168).
    return {QPoint((width() - board.width()) / 2, (height() - board.height()) / 2), board};
}

void Form1::setBoardView(qreal scale, QSize windowSize) {
    // An unchanged view does no layout and emits nothing.
    if (qFuzzyCompare(scale, scale_) && windowSize == size())
        return;
    scale_ = scale;
    // The window is never made smaller than the scaled board, so the centring margins cannot turn
    // negative. Scale and size must both be set before layoutBoard, which derives every place from
    // them.
    setFixedSize(windowSize.expandedTo(scaledBoardSize(scale)));
    layoutBoard();
    update();
    // Emitted last, so that listeners read the new places.
    emit boardViewChanged();
}

void Form1::layoutBoard() {
    // Places are always computed from the unscaled tables, never from the current ones, so
    // rounding does not build up over repeated view changes.
    const QPoint origin = boardArea().topLeft();
    auto place = [&](const QPoint& boardPoint) { return origin + boardPoint * scale_; };
    for (int k = 1; k <= CellCount; ++k) {
        Degit[k]->setViewScale(scale_);
        Degit[k]->move(place(cellRect(k).topLeft()));
        lblSeiriNum[k]->setViewScale(scale_);
        lblSeiriNum[k]->setGeometry(toWindow(labelRect(k)));
    }
    for (int i = 0; i < 2; ++i) {
        TimeDegit[i]->setViewScale(scale_);
        TimeDegit[i]->move(place(ClockPlaces[i]));
    }
    ChimeiCtl->setViewScale(scale_);
    ChimeiCtl->move(place(StripRect.topLeft()));
    scalePicture();
    shapeWindow();
}

// Made at the screen's pixels: the view's scale times the screen's pixel ratio.
void Form1::scalePicture() {
    const qreal ratio = devicePixelRatioF();
    const qreal factor = scale_ * ratio;
    if (factor == 1 || picture_.isNull()) {
        scaledPicture_ = picture_;
        return;
    }
    // Images compare by content, so a copy of the built-in picture is recognised too. Redrawing it
    // keeps its edges sharp where resampling would blur them.
    if (picture_ == PanelPicture::builtIn())
        scaledPicture_ = PanelPicture::draw(factor);
    else
        scaledPicture_ = picture_.scaled(ViewScale::scaled(picture_.size(), factor),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Example: scale 1.5 on a screen of ratio 2 makes the picture at factor 3; marked with ratio
    // 2, it is painted at 1.5 times its size.
    scaledPicture_.setDevicePixelRatio(ratio);
}

// A board that fills its window keeps the rounded outline; a larger window (full screen) shows
// all of itself, black around the board.
void Form1::shapeWindow() {
    if (boardArea() != rect()) {
        clearMask();
        return;
    }
    // The corner grows with the scale but stays at least 1, since a scale below 0.5 would round to
    // 0.
    const int corner = qMax(1, qRound(scale_));
    WindowShape::setRoundRectRegion(this, corner, corner);
}

void Form1::setPicture(const QImage& picture) {
    picture_ = picture;
    scalePicture();
    update();
}

void Form1::Timer1_Timer() {
    // The time is read once, so hours and minutes belong to the same moment. "09:05:30" gives 9
    // and 5.
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    TimeDegit[0]->setValue(now.mid(0, 2).toInt());
    TimeDegit[1]->setValue(now.mid(3, 2).toInt());
}

void Form1::Degit_DblClick(int index) {
    M_Degit* source = Degit[index];
    // A cell that does not allow user setting ignores the double-click.
    if (!source->UserSet())
        return;
    if (controlPanel_)
        controlPanel_->setEnabled(false);
    // Any result other than 1 leaves the other cells as they were. The three settings are read
    // from the source before the loop, which also passes over the source itself.
    if (source->ShowSetDlg() == 1) {
        const int16_t zeroMode = source->ZeroMode();
        const int16_t shift = source->Shift();
        const int16_t fillZero = source->FillZero();
        for (int k = 1; k <= CellCount; ++k) {
            M_Degit* cell = Degit[k];
            // The value is taken before the settings change and put back afterwards, so each cell
            // keeps its own number.
            const QVariant value = cell->Value();
            cell->setShift(shift);
            cell->setFillZero(fillZero);
            cell->setZeroMode(zeroMode);
            cell->setValue(value); // redraws with the new settings
        }
    }
    // Checked again because the panel may have been destroyed while the dialog was open; the
    // QPointer is then null.
    if (controlPanel_)
        controlPanel_->setEnabled(true);
}

void Form1::paintEvent(QPaintEvent*) {
    // Moved to a screen of another pixel ratio: the picture is made again for it.
    if (!picture_.isNull() && scaledPicture_.devicePixelRatio() != devicePixelRatioF())
        scalePicture();
    QPainter painter(this);
    if (boardArea() != rect())
        painter.fillRect(rect(), Qt::black);
    painter.fillRect(boardArea(), BoardBackground);
    // The picture is a pixel larger than the board each way: only the board shows.
    painter.setClipRect(boardArea());
    painter.drawImage(boardArea().topLeft(), scaledPicture_);
    if (!painted_) {
        // The flag is set before the signal is queued, so later paints do not queue it again. The
        // zero timer delays the signal until control returns to the event loop, so its receivers
        // do not run inside the paint.
        painted_ = true;
        QTimer::singleShot(0, this, &Form1::firstPainted);
    }
}

void Form1::mousePressEvent(QMouseEvent* event) {
    // Only the board's own surface moves the window: presses on a cell, a label or the strip
    // reach the board too, when those controls pass them on. A window larger than the board
    // (full screen) stays where it is.
    const QPoint at = event->position().toPoint();
    // The drag is tried last, only once the place is known to allow it. Presses not taken go to
    // QWidget's own handling.
    if (boardArea() == rect() && childAt(at) == nullptr && drag_.begin(event))
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
    // This refuses the program's own close() calls on the board as well, not just the window
    // manager's.
    event->ignore();
}
