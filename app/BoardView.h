#pragma once

#include "BoardViewChoice.h"
#include "IniLocation.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>

class Form1;
class QAction;
class QScreen;

// How the board is shown: windowed at one of the scale steps, or full screen on a monitor with
// the board fitted and centred on black. Reached through the board's right-click menu and its
// keys (F11 full screen, Ctrl+plus / Ctrl+minus the scale, Escape out of full screen); the
// choice is kept in a file of its own and applied again at the next start.
class BoardView final : public QObject {
    Q_OBJECT
public:
    explicit BoardView(Form1& board);

    // At start-up, after the settings file has placed the board: the kept choice from the file
    // beside it, where later choices are kept too (none when the location is none).
    void applyKeptChoice(const IniLocation& location);

    qreal windowedScale() const { return windowedScale_; }
    bool isFullScreen() const { return fullScreen_; }
    // The monitor the board is on: full screen, the one it fills; windowed, the one under its
    // centre.
    QScreen* monitor() const;
    BoardViewChoice choice() const;
    // The work area of the board's monitor (the screen less its panels), and whether the
    // windowed board at `scale` lies whole within it.
    QSize workArea() const;
    bool scaleFits(qreal scale) const;

    // The user's choices. A scale shows the board windowed at that scale (leaving full screen);
    // a step past either end, or to a scale that does not fit the work area, does nothing, nor
    // does a step while full screen.
    void chooseScale(qreal scale);
    void stepScale(int direction);
    void chooseFullScreen(QScreen* screen);
    void toggleFullScreen();
    void leaveFullScreen();
    // Full screen moves there; a windowed board moves onto that monitor, whole inside its area.
    void chooseMonitor(QScreen* screen);
    // The stop-name strip's lamps: round, or the square dots of the real strip.
    bool roundDots() const;
    void chooseRoundDots(bool round);
    // Entries of other parts of the program, shown at the end of the board's menu.
    void addMenuEntry(QAction* entry) { menuEntries_.append(entry); }
    const QList<QAction*>& menuEntries() const { return menuEntries_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void showMenu(const QPoint& place);
    void showWindowed(qreal scale);
    void showFullScreenOn(QScreen* screen);
    void moveWindowedOnto(QScreen* screen);
    void followMonitor(QScreen* screen);
    void monitorsChanged();
    // The board's windowed place: where it was given, when its scale moved it in from there.
    QPoint windowedPlace() const;
    void rememberPlace(const QPoint& place);
    QScreen* screenNamed(const QString& name) const;
    void keep() const;

    Form1& board_;
    IniLocation location_;
    qreal windowedScale_ = 1.0;
    bool fullScreen_ = false;
    QPointer<QScreen> fullScreenMonitor_;
    QPoint windowedPlace_; // while full screen
    // Where a scale change moved the board in from, and to, while it stays there.
    std::optional<QPoint> movedInFrom_;
    QPoint movedInTo_;
    QList<QAction*> menuEntries_;
};
