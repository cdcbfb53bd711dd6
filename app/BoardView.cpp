#include "BoardView.h"

#include "BoardFit.h"
#include "BoardViewMenu.h"
#include "ChimeiCtl_B.h"
#include "Form1.h"
#include "ScreenFit.h"
#include "WindowShape.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

BoardView::BoardView(Form1& board) : QObject(&board), board_(board) {
    board_.installEventFilter(this);
    board_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&board_, &QWidget::customContextMenuRequested, this, &BoardView::showMenu);
    connect(qApp, &QGuiApplication::screenRemoved, this, &BoardView::monitorsChanged,
            Qt::QueuedConnection);
}

void BoardView::applyKeptChoice(const IniLocation& location) {
    location_ = location;
    const BoardViewChoice kept = BoardViewChoice::load(location_.loadPath());
    board_.ChimeiCtl->setRoundDots(kept.roundDots);
    if (kept.fullScreen) {
        windowedScale_ = kept.scale;
        QScreen* screen = screenNamed(kept.monitor);
        showFullScreenOn(screen ? screen : monitor());
    } else {
        // The settings file's place decides the monitor of a windowed board.
        if (!qFuzzyCompare(kept.scale, windowedScale_))
            showWindowed(kept.scale);
    }
}

QScreen* BoardView::monitor() const {
    if (fullScreen_ && fullScreenMonitor_)
        return fullScreenMonitor_;
    const QRect frame = WindowShape::frameGeometry(&board_);
    if (QScreen* under = QGuiApplication::screenAt(frame.center()))
        return under;
    return board_.screen() ? board_.screen() : QGuiApplication::primaryScreen();
}

BoardViewChoice BoardView::choice() const {
    const QScreen* screen = monitor();
    return {windowedScale_, fullScreen_, screen ? screen->name() : QString(), roundDots()};
}

QSize BoardView::workArea() const {
    const QScreen* screen = monitor();
    return screen ? screen->availableGeometry().size() : QSize();
}

bool BoardView::scaleFits(qreal scale) const {
    return BoardFit::fitsIn(scale, workArea());
}

bool BoardView::roundDots() const {
    return board_.ChimeiCtl->roundDots();
}

void BoardView::chooseRoundDots(bool round) {
    board_.ChimeiCtl->setRoundDots(round);
    keep();
}

void BoardView::chooseScale(qreal scale) {
    if (!BoardFit::isStep(scale))
        return;
    showWindowed(scale);
    keep();
}

void BoardView::stepScale(int direction) {
    if (fullScreen_)
        return;
    // Up only to a scale the menu offers: one past the work area would hide part of the board.
    const std::optional<qreal> next = BoardFit::nextStep(windowedScale_, direction);
    if (next && (direction < 0 || scaleFits(*next)))
        chooseScale(*next);
}

void BoardView::chooseFullScreen(QScreen* screen) {
    if (!screen)
        return;
    showFullScreenOn(screen);
    keep();
}

void BoardView::toggleFullScreen() {
    if (fullScreen_)
        leaveFullScreen();
    else
        chooseFullScreen(monitor());
}

void BoardView::leaveFullScreen() {
    if (!fullScreen_)
        return;
    showWindowed(windowedScale_);
    keep();
}

void BoardView::chooseMonitor(QScreen* screen) {
    if (!screen)
        return;
    if (fullScreen_)
        showFullScreenOn(screen);
    else
        moveWindowedOnto(screen);
    keep();
}

bool BoardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &board_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return handleKey(key->key(), key->modifiers());
    }
    // Moved by the user: that is its place now.
    if (event->type() == QEvent::Move && !fullScreen_ && movedInFrom_ &&
        WindowShape::frameGeometry(&board_).topLeft() != movedInTo_)
        rememberPlace(WindowShape::frameGeometry(&board_).topLeft());
    // A full-screen board stays where it is: its surface starts no drag.
    return fullScreen_ && event->type() == QEvent::MouseButtonPress &&
           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

bool BoardView::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (key) {
    case Qt::Key_F11:
        toggleFullScreen();
        return true;
    case Qt::Key_Escape:
        if (!fullScreen_)
            return false;
        leaveFullScreen();
        return true;
    // Ctrl+plus is Ctrl+Shift+= on many keyboards; Ctrl+= spares the Shift.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (!control && !(keypad && key == Qt::Key_Plus))
            return false;
        stepScale(+1);
        return true;
    case Qt::Key_Minus:
        if (!control && !keypad)
            return false;
        stepScale(-1);
        return true;
    default:
        return false;
    }
}

void BoardView::showMenu(const QPoint& place) {
    BoardViewMenu menu(*this, &board_);
    menu.exec(board_.mapToGlobal(place));
}

void BoardView::showWindowed(qreal scale) {
    windowedScale_ = scale;
    const bool wasFullScreen = fullScreen_;
    const QPoint place = wasFullScreen ? windowedPlace_ : windowedPlace();
    fullScreen_ = false;
    followMonitor(nullptr);
    if (wasFullScreen)
        board_.showNormal();
    board_.setBoardScale(scale);
    // Kept whole on the screens: a larger board that would run past an edge is moved in.
    WindowShape::placeFrameAt(&board_, place);
    rememberPlace(place);
}

void BoardView::showFullScreenOn(QScreen* screen) {
    followMonitor(screen);
    if (!fullScreen_) {
        windowedPlace_ = windowedPlace();
        // The settings file keeps the windowed place, not the screen's corner.
        board_.holdStoredPlace(windowedPlace_);
    }
    fullScreen_ = true;
    const QRect area = screen->geometry();
    board_.setBoardView(BoardFit::fitScale(area.size()), area.size());
    // A full-screen window fills the monitor it is on: it is put there first.
    if (board_.isFullScreen())
        board_.showNormal();
    board_.setScreen(screen);
    board_.setGeometry(area);
    board_.showFullScreen();
}

QPoint BoardView::windowedPlace() const {
    const QPoint now = WindowShape::frameGeometry(&board_).topLeft();
    return movedInFrom_ && movedInTo_ == now ? *movedInFrom_ : now;
}

void BoardView::rememberPlace(const QPoint& place) {
    const QPoint now = WindowShape::frameGeometry(&board_).topLeft();
    movedInFrom_.reset();
    if (now != place) {
        movedInFrom_ = place;
        movedInTo_ = now;
    }
    // A board moved in by its scale keeps the place it was given: the next scale that fits there
    // puts it back, and the settings file keeps that place all along.
    board_.holdStoredPlace(movedInFrom_);
}

void BoardView::moveWindowedOnto(QScreen* screen) {
    const QRect frame = WindowShape::frameGeometry(&board_);
    const QScreen* from = monitor();
    const QPoint offset = from ? frame.topLeft() - from->geometry().topLeft() : QPoint();
    const QRect area = screen->availableGeometry();
    const QRect moved(screen->geometry().topLeft() + offset, frame.size());
    // Fitted against the target's available area alone: the board lands whole inside it.
    board_.setScreen(screen);
    const QPoint place = ScreenFit::fitFrame(moved, {{area, area}});
    WindowShape::placeFrameAt(&board_, place);
    rememberPlace(place);
}

void BoardView::followMonitor(QScreen* screen) {
    if (fullScreenMonitor_)
        disconnect(fullScreenMonitor_, nullptr, this, nullptr);
    fullScreenMonitor_ = screen;
    // The full-screen board follows its monitor's new resolution.
    if (screen)
        connect(screen, &QScreen::geometryChanged, this,
                [this, screen] { showFullScreenOn(screen); });
}

void BoardView::monitorsChanged() {
    // A full-screen board whose monitor went away fills the main one instead.
    if (fullScreen_ && !fullScreenMonitor_)
        if (QScreen* main = QGuiApplication::primaryScreen())
            showFullScreenOn(main);
}

QScreen* BoardView::screenNamed(const QString& name) const {
    for (QScreen* screen : QGuiApplication::screens())
        if (!name.isEmpty() && screen->name() == name)
            return screen;
    return nullptr;
}

void BoardView::keep() const {
    // The view's file is a convenience beside the settings file: a failed write loses only the
    // view at the next start, so it says nothing.
    choice().save(location_.savePath());
}
