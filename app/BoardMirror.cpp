/*
 * Draws the board at the size of each remote page by keeping one hidden Form1 per size, made at
 * the first request and held until sizeDropped. The board and the strip's dots are separate
 * pictures: board() renders the hidden form, while stripPlace() and stripDots() join that form's
 * geometry and scale to the real strip's dots and colours. The hidden forms share the model with
 * the real board, and takeSettings copies over the looks and the clock before a picture is taken.
 * The signals only announce a change; drawing waits until one of these methods is called.
 */
#include "BoardMirror.h"

#include "BoardFit.h"
#include "BoardModel.h"
#include "ChimeiCtl_B.h"
#include "ChimeiFrame.h"
#include "Form1.h"
#include "M_Degit.h"
#include "RunModel.h"

#include <QPixmap>

namespace {

// The cell settings that change a cell's look; the value comes from the model.
bool sameLook(const M_Degit::Stored& a, const M_Degit::Stored& b) {
    return a.BaseForeColor == b.BaseForeColor && a.DegitForeColor == b.DegitForeColor &&
           a.FillZero == b.FillZero && a.ZeroMode == b.ZeroMode && a.Shift == b.Shift &&
           a.Keta == b.Keta && a.DegitSize == b.DegitSize && a.DegitStyle == b.DegitStyle &&
           a.BackColor == b.BackColor;
}

void copyLook(const M_Degit& from, M_Degit& to) {
    to.setBaseForeColor(from.BaseForeColor());
    to.setDegitForeColor(from.DegitForeColor());
    to.setFillZero(from.FillZero());
    to.setZeroMode(from.ZeroMode());
    to.setShift(from.Shift());
    to.setKeta(from.Keta());
    to.setDegitSize(from.DegitSize());
    to.setDegitStyle(from.DegitStyle());
    to.setBackColor(from.BackColor());
}

// 0x00BBGGRR as the page's 0xRRGGBB.
quint32 pageColor(uint32_t colorRef) {
    // Red and blue trade places and green stays: 0x00C0FF80 becomes 0x80FFC0. The top byte is
    // dropped.
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

QString clockText(const Form1& board) {
    QString text;
    // The mark after each value makes a clock cell that is merely hidden or shown count as a
    // change too.
    for (const M_Degit* clock : board.TimeDegit)
        text += clock->Value().toString() + (clock->isVisibleTo(&board) ? u'+' : u'-');
    return text;
}

} // namespace

struct BoardMirror::Mirror {
    std::unique_ptr<Form1> board;
    ChimeiDotImage dots;
    qreal scale = 1;
};

BoardMirror::BoardMirror(Form1& board, Companion& companion, const BoardModel& model,
                         const RunModel& run, QObject* parent)
    : BoardPictures(parent), board_(board), companion_(companion), model_(model), run_(run) {
    connect(&model_, &BoardModel::cellsChanged, this, &BoardPictures::boardChanged);
    connect(&model_, &BoardModel::labelChanged, this, &BoardPictures::boardChanged);
    connect(&model_, &BoardModel::labelsLookChanged, this, &BoardPictures::boardChanged);
    connect(&model_, &BoardModel::pictureChanged, this, &BoardPictures::boardChanged);
    connect(&model_, &BoardModel::backlightChanged, this, &BoardPictures::boardChanged);
    connect(&run_, &RunModel::displayClearChanged, this, &BoardPictures::boardChanged);
    // The page's strip moves in the same step as the window's.
    connect(board_.ChimeiCtl, &ChimeiCtl_B::surfaceMoved, this, &BoardPictures::stripChanged);
    connect(&model_, &BoardModel::stripNameShown, this, &BoardPictures::stripChanged);
    watchClock();
}

// Defined here because Mirror is complete only in this file, and unique_ptr needs the full type to
// delete it.
BoardMirror::~BoardMirror() = default;

// The clock and the cells' settings have no signal of their own: the clock changes once a
// minute, and is looked at once a second.
void BoardMirror::watchClock() {
    clockWatch_.setInterval(1000);
    connect(&clockWatch_, &QTimer::timeout, this, [this] {
        const QString shown = clockText(board_);
        if (shown != clockShown_) {
            clockShown_ = shown;
            emit boardChanged();
        }
    });
    clockWatch_.start();
}

BoardMirror::Mirror& BoardMirror::mirrorFor(QSize size) {
    // A new size gets a null entry, filled below. The reference stays good meanwhile, since map
    // entries do not move.
    std::unique_ptr<Mirror>& mirror = mirrors_[{size.width(), size.height()}];
    if (!mirror) {
        mirror = std::make_unique<Mirror>();
        mirror->board = std::make_unique<Form1>(companion_, model_, run_);
        Form1& board = *mirror->board;
        board.setAttribute(Qt::WA_DontShowOnScreen);
        board.imgRes = board_.imgRes;
        // takeSettings copies the clock from the real board, so the hidden form runs without its
        // own timer.
        board.Timer1->stop();
        // Its strip stays empty: the page lays the real strip's dots over it.
        disconnect(&model_, &BoardModel::stripNameShown, board.ChimeiCtl, nullptr);
        board.ChimeiCtl->restore(board_.ChimeiCtl->stored());
        board.ChimeiCtl->setBackColor(board_.ChimeiCtl->BackColor());
        // Kept beside the form because stripPlace and stripDots must scale by the same factor as
        // its layout.
        mirror->scale = BoardFit::fitScale(size);
        board.setBoardView(mirror->scale, size);
        for (int k = 1; k <= Form1::CellCount; ++k)
            copyLook(*board_.Degit[k], *board.Degit[k]);
        board.showWholeModel();
    }
    return *mirror;
}

void BoardMirror::takeSettings(Form1& mirror) {
    bool changed = false;
    for (int k = 1; k <= Form1::CellCount; ++k) {
        // Compared first, so that unchanged cells cost neither a copy nor a new showing of the
        // whole model.
        if (!sameLook(board_.Degit[k]->stored(), mirror.Degit[k]->stored())) {
            copyLook(*board_.Degit[k], *mirror.Degit[k]);
            changed = true;
        }
    }
    if (changed)
        mirror.showWholeModel();
    for (size_t i = 0; i < mirror.TimeDegit.size(); ++i) {
        // isVisibleTo asks for the cell's state within the board, so the answer holds even while
        // the board's window itself is hidden.
        mirror.TimeDegit[i]->setVisible(board_.TimeDegit[i]->isVisibleTo(&board_));
        mirror.TimeDegit[i]->setValue(board_.TimeDegit[i]->Value());
    }
    if (mirror.ChimeiCtl->BackColor() != board_.ChimeiCtl->BackColor())
        mirror.ChimeiCtl->setBackColor(board_.ChimeiCtl->BackColor());
}

QImage BoardMirror::board(QSize size) {
    Form1& mirror = *mirrorFor(size).board;
    takeSettings(mirror);
    return mirror.grab().toImage();
}

BoardPictures::StripPlace BoardMirror::stripPlace(QSize size) {
    Mirror& mirror = mirrorFor(size);
    const ChimeiCtl_B& strip = *mirror.board->ChimeiCtl;
    const ChimeiFrame& frame = strip.frame();
    const QPoint frameAt = frame.mapTo(mirror.board.get(), QPoint(0, 0));
    QRect clip(frameAt, frame.size());
    // With a nonzero Appearance the clip leaves out an edge of one unscaled pixel, so dots do not
    // cover it: 3 pixels at scale 3.33, and still 1 at scale 0.4.
    if (board_.ChimeiCtl->Appearance() != 0) {
        const int edge = qMax(1, qRound(mirror.scale));
        clip.adjust(edge, edge, -edge, -edge);
    }
    const ChimeiNameSurface& surface = board_.ChimeiCtl->nameSurface();
    StripPlace place;
    place.clip = clip;
    place.backColor = pageColor(board_.ChimeiCtl->BackColor());
    // Measured from the frame's corner, not the clip's. The two offsets are added before scaling,
    // so rounding happens once and cannot add up.
    place.dotsAt = frameAt + QPoint(0, qRound((surface.top() + surface.heldTop()) * mirror.scale));
    // Doubling frees the lowest bit for the lamp shape: revision 7 gives 14 with square dots and
    // 15 with round ones, so a new shape alone changes the number.
    place.dotsRevision = surface.revision() * 2 + (board_.ChimeiCtl->roundDots() ? 1 : 0);
    return place;
}

QImage BoardMirror::stripDots(QSize size) {
    Mirror& mirror = mirrorFor(size);
    return mirror.dots.of(board_.ChimeiCtl->nameSurface(), mirror.scale, 1.0,
                          board_.ChimeiCtl->roundDots());
}

void BoardMirror::sizeDropped(QSize size) {
    // The hidden form is deleted with its entry; a later request for this size builds a new one.
    mirrors_.erase({size.width(), size.height()});
}
