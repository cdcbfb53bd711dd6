#include "BoardViewMenu.h"

#include "BoardFit.h"
#include "BoardView.h"

#include <QGuiApplication>
#include <QScreen>

BoardViewMenu::BoardViewMenu(BoardView& view, QWidget* parent) : QMenu(parent), view_(view) {
    QMenu* size = addMenu(QStringLiteral("サイズ"));
    addScales(size);
    size->addSeparator();
    QAction* fullScreen = size->addAction(QStringLiteral("全画面"));
    fullScreen->setCheckable(true);
    fullScreen->setChecked(view_.isFullScreen());
    // Shown beside the entry, so that the menu teaches the board's key.
    fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    connect(fullScreen, &QAction::triggered, this, [this] { view_.toggleFullScreen(); });
    addMonitors(size);
    QAction* roundDots = addAction(QStringLiteral("丸ドット"));
    roundDots->setCheckable(true);
    roundDots->setChecked(view_.roundDots());
    connect(roundDots, &QAction::toggled, this,
            [this](bool round) { view_.chooseRoundDots(round); });
    // The board's own entries (the route editor's) follow the view's.
    if (parent && !parent->actions().isEmpty()) {
        addSeparator();
        addActions(parent->actions());
    }
}

QString BoardViewMenu::scaleCaption(qreal scale) {
    return QString::number(scale) + QStringLiteral("倍");
}

QString BoardViewMenu::monitorCaption(const QScreen* screen) {
    const QSize size = screen->geometry().size();
    return QStringLiteral("%1 (%2×%3)").arg(screen->name()).arg(size.width()).arg(size.height());
}

QString BoardViewMenu::tooLargeTip(qreal scale, QSize workArea) {
    const QSize board = BoardFit::scaledBoardSize(scale);
    return QStringLiteral("%1の表示器（%2×%3）はこのモニターの作業領域（%4×%5）に収まりません")
        .arg(scaleCaption(scale))
        .arg(board.width())
        .arg(board.height())
        .arg(workArea.width())
        .arg(workArea.height());
}

void BoardViewMenu::addScales(QMenu* size) {
    // A disabled scale says why in its tooltip.
    size->setToolTipsVisible(true);
    for (qreal scale : BoardFit::steps()) {
        QAction* entry = size->addAction(scaleCaption(scale));
        entry->setCheckable(true);
        // Only the scales whose board lies whole on its monitor's work area are offered.
        if (!view_.scaleFits(scale)) {
            entry->setEnabled(false);
            entry->setToolTip(tooLargeTip(scale, view_.workArea()));
        }
        // Full screen has a scale of its own: none of the steps is current then.
        entry->setChecked(!view_.isFullScreen() && qFuzzyCompare(view_.windowedScale(), scale));
        connect(entry, &QAction::triggered, this, [this, scale] { view_.chooseScale(scale); });
    }
}

void BoardViewMenu::addMonitors(QMenu* size) {
    QMenu* monitors = size->addMenu(QStringLiteral("モニター"));
    const QScreen* current = view_.monitor();
    for (QScreen* screen : QGuiApplication::screens()) {
        QAction* entry = monitors->addAction(monitorCaption(screen));
        entry->setCheckable(true);
        entry->setChecked(screen == current);
        connect(entry, &QAction::triggered, this, [this, screen] { view_.chooseMonitor(screen); });
    }
}
