#pragma once

#include "BoardFit.h"
#include "BoardLabel.h"
#include "WindowShape.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class BoardModel;
class ChimeiCtl_B;
class Companion;
class RunModel;
struct FormInfo;
class M_Degit;
class QLabel;
class QTimer;

// The fare board: a borderless window that looks like the display at the front of the bus. A
// panel picture, forty fare cells under forty ticket-number labels, and the stop-name strip at
// the left. The board has no controls of its own: it draws what the board model holds and
// follows its changes, and the run's display clear stops and blanks its clock.
class Form1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int BoardWidth = BoardFit::BoardWidth;
    static constexpr int BoardHeight = BoardFit::BoardHeight;
    static constexpr int CellCount = 40;
    static constexpr QRect StripRect{29, 28, 35, 192};

    Form1(Companion& companion, const BoardModel& model, const RunModel& run,
          QWidget* parent = nullptr);

    // Controls, indexed as the rest of the program counts them: Degit and lblSeiriNum 1..40
    // (lblSeiriNum(0) is a hidden spare label), TimeDegit 0 (hours) and 1 (minutes), imgRes 0..2
    // (built-in panel pictures for backlight OFF, ON1, ON2).
    std::array<M_Degit*, CellCount + 1> Degit{};
    std::array<M_Degit*, 2> TimeDegit{};
    std::array<BoardLabel*, CellCount + 1> lblSeiriNum{};
    ChimeiCtl_B* ChimeiCtl = nullptr;
    std::array<QImage, 3> imgRes;
    QTimer* Timer1 = nullptr;

    // Every fare cell to style 1, blank.
    void DegitInit();
    // The three colours of every fare cell and of the clock cells.
    void setCellColors(uint32_t back, uint32_t unlit, uint32_t lit);

    // The board's place (twips) for the settings file, and back.
    void GetFormInfo(FormInfo& info) const;
    void SetFormInfo(const FormInfo& info);
    // While set, GetFormInfo reports this frame place instead of the window's: a full-screen
    // board keeps its windowed place in the settings file.
    void holdStoredPlace(std::optional<QPoint> framePlace) { heldPlace_ = framePlace; }

    // The panel picture, drawn at the board's top-left corner at its own size times the scale:
    // the built-in one is drawn again at that size, any other is scaled smoothly.
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);

    // The control panel window, disabled while a cell's settings dialog is open.
    void setControlPanel(QWidget* panel) { controlPanel_ = panel; }

    // Clock tick: hours and minutes into the two clock cells.
    void Timer1_Timer();
    // Double-click on fare cell `index`: copies its digit settings to all forty cells.
    void Degit_DblClick(int index);

    static QRect cellRect(int index);
    static QRect labelRect(int index);

    // Shows everything the board model holds now, as its signals would have: a second view
    // made after the model was written (the remote board's) starts from the same picture.
    void showWholeModel();

    // The board's view: its drawing scale (1 is the board's own 577 x 248 pixels) and the
    // window's size. A window larger than the scaled board shows the board centred on black, as
    // in full screen. Scaling never changes a stored value: the board's place stays the window's.
    qreal boardScale() const { return scale_; }
    // The scaled board inside the window.
    QRect boardArea() const;
    void setBoardView(qreal scale, QSize windowSize);
    void setBoardScale(qreal scale) { setBoardView(scale, scaledBoardSize(scale)); }
    // scale x 577 by scale x 248, rounded.
    static QSize scaledBoardSize(qreal scale) { return BoardFit::scaledBoardSize(scale); }
    // A place on the board at scale 1 as it lies in the window now.
    QRect toWindow(const QRect& boardRect) const;

signals:
    // Emitted once, after the board's first paint.
    void firstPainted();
    // Emitted whenever setBoardView changes the scale or the window's size.
    void boardViewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The board never closes: a window manager's close (Alt+F4) is refused, so that the board
    // cannot be lost. Only the control panel's close ends the program.
    void closeEvent(QCloseEvent* event) override;

private:
    void createFareCells(Companion& companion);
    void createLabels();
    void createClock(Companion& companion);
    void createStripPlace();
    void followModel();
    void showCell(int index);
    void showLabelsLook();
    void showPicture();
    void displayClearChanged(bool on);
    // Every child at its place and size for the view; called on every view change.
    void layoutBoard();
    void scalePicture();
    void shapeWindow();

    const BoardModel& model_;
    const RunModel& run_;
    QImage picture_;
    QImage scaledPicture_; // picture_ at the view's scale
    QPointer<QWidget> controlPanel_;
    WindowDrag drag_;
    bool painted_ = false;
    qreal scale_ = 1.0;
    std::optional<QPoint> heldPlace_;
};
