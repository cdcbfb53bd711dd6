#pragma once

#include "RouteEntry.h"
#include "RouteSetter.h"

#include <QWidget>

#include <array>
#include <cstdint>

class ElidingLabel;
class EntryFrame;
struct CtrlDataInfo;
class FareDisplayApp;
class KeypadButton;
class PicturePreview;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class ReversibleScrollBar;
class RunControl;
struct DataRec;
struct StopOptions;
class TapeGroup;
class TicketWindow;

// The control panel "集中操作盤": the driver's console that runs the fare board. Route entry
// (keypad or lists), data forward and back, display clear, backlight, the strip's scroll pace,
// late-night fare, the announcement tape, settings, version, and a fold-out ticket preview.
// Its controls show the run's model; its buttons and the driver's keyboard (DriverKeys) trigger
// the driver actions, which change the run through the route logic (RunControl).
// Closing it is the only way to end the program.
class frmCtl : public QWidget {
    Q_OBJECT
public:
    // Client area, folded in and folded out (the preview starts at x = 358).
    static constexpr int ClientHeight = 173;
    static constexpr int FoldedInWidth = 353;
    static constexpr int FoldedOutWidth = 594;

    // Creating the panel runs its load steps: the board's caption, the keypad key shapes.
    explicit frmCtl(FareDisplayApp& app, QWidget* parent = nullptr);
    ~frmCtl() override;

    // Index of the route-entry frame last sent to the back: 0 shows the keypad, 1 the lists.
    int16_t EntryMode = 0;
    // The date text fixed at the last route set, for tickets dated at route set.
    const QString& SeiriDate() const;

    // Controls, named and indexed as the rest of the program refers to them.
    QGroupBox* grpM_Tape = nullptr;
    QPushButton* cmdTapeSet = nullptr;
    QPushButton* cmdTapeBack = nullptr;
    QPushButton* cmdTapeNext = nullptr;
    QPushButton* cmdTapeStop = nullptr;
    QPushButton* Check4 = nullptr; // push-style check box: preview folded out
    QComboBox* Combo1 = nullptr;
    QPushButton* cmdRemote = nullptr; // "リモート表示"
    PicturePreview* picSeirikenPrev = nullptr;
    QPushButton* Command4 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QCheckBox* Check2 = nullptr;
    std::array<ReversibleScrollBar*, 2> HScroll1{};
    std::array<QLabel*, 2> Label1{};
    std::array<QLabel*, 2> Label3{};
    QGroupBox* Frame2 = nullptr;
    // Backlight buttons "OFF", "ON1", "ON2"; exactly one is selected.
    std::array<QAbstractButton*, 3> Option4{};
    QPushButton* Command8 = nullptr;
    QPushButton* Check1 = nullptr; // push-style check box: display clear
    std::array<QPushButton*, 2> Command2{};
    std::array<EntryFrame*, 2> Frame1{};
    std::array<KeypadButton*, 12> CommandButton1{};
    std::array<QPushButton*, 2> Command1{};
    std::array<QLabel*, 3> Label2{};
    QLabel* Label9 = nullptr;
    std::array<QListWidget*, 3> List3{};
    QWidget* Picture1 = nullptr;
    std::array<QListWidget*, 5> List2{};
    QLabel* Label7 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    // The announcement the tape's "送り" reads next, shown while the preview is folded out.
    ElidingLabel* lblNextAnnouncement = nullptr;
    QMenu* MnuHide = nullptr;
    QAction* MnuHideCopy = nullptr;

    // Backlight OFF (0), ON1 (1), ON2 (2): panel picture and ticket-number colour.
    void Option4_Click(int16_t index);
    // The backlight selected now: 0 OFF, 1 ON1, else 2 ON2.
    int16_t backlightIndex() const;
    // The settings file's panel record from the panel's state, and back (places in twips). Set
    // back, the controls run the same handlers as a user's change and the saved entry frame
    // shows again.
    void GetCtrlDataInfo(CtrlDataInfo& info) const;
    void SetCtrlDataInfo(const CtrlDataInfo& info);

    // A click in route list `index` (reset chime) or section list `index` (route-set chime).
    void List2_Click(int index);
    void List3_Click(int index);
    // Route set from the lists (0) or the keypad (1).
    void Command1_Click(int index);
    // One stop back (0) or forward (1) with its chime; nothing at all at either end.
    void Command2_Click(int index);
    // Shows table row `row` on the board.
    void DispData(int16_t row);
    const RouteEntry& routeEntry() const;

    // Sends entry frame `index` (0 or 1) to the back, uncovering the other one.
    void Frame1_DblClick(int index);
    // The strip's scroll speed and interval follow the two bars.
    void HScroll1_Change(int index);
    // Folds the ticket preview out or in after Check4.
    void Check4_Click();
    // Pops up the copy menu on a right-button press.
    void picSeirikenPrev_MouseDown(Qt::MouseButton button, QPoint position);
    // Shows the preview's ticket at its own size in a window of its own.
    void picSeirikenPrev_DblClick();
    // Puts the preview's picture on the clipboard.
    void MnuHideCopy_Click();
    // Options dialog, with the board and the panel locked meanwhile.
    void Command4_Click();
    // Version box, with the board locked meanwhile.
    void Command8_Click();

    // The version box's text: model name, version numbers, credits.
    static QString versionText(const QString& model, int major, int minor, int revision);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createWindow();
    void createTapeGroup();
    void createSideControls();
    void createScrollGroup();
    void createBacklightGroup();
    void createDataButtons();
    void createKeypadFrame();
    void createListFrame();
    void createPreview();
    void connectHandlers();
    void Form_Load();
    void connectRouteHandlers();
    void followRun();
    void bindActions();
    void displayClearChanged(bool on);
    void showBacklight(int index);
    void drawTicketPreview(int16_t row, const DataRec& stop, const StopOptions& options);
    void keepWithinScreen();
    // The exit question and shutdown; false when the user keeps the program running.
    bool Form_QueryUnload();

    FareDisplayApp& app_;
    RunControl& control_;
    QButtonGroup* backlightGroup_ = nullptr;
    TapeGroup* tapeGroup_ = nullptr;
    TicketWindow* ticketWindow_ = nullptr;
};
