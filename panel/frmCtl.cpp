/*
 * Builds the driver's control panel and links its widgets to the rest of the program. The
 * constructor makes the widgets group by group, then connects them, and only then loads, since
 * loading may already change their state. Buttons are matched to driver actions by object name,
 * and the handlers mostly pass the request on to the run control. What the panel shows comes back
 * through signals of the run model, the board model and the actions, so a change made elsewhere
 * appears here too. Closing the panel ends the program after a question.
 */
#include "frmCtl.h"

#include "AppIdentity.h"
#include "BoardModel.h"
#include "BuildInfo.h"
#include "CaptionButton.h"
#include "ChimeiCtl_B.h"
#include "ColorRef.h"
#include "Companion.h"
#include "DataIo.h"
#include "DigitList.h"
#include "DriverActions.h"
#include "DriverKeys.h"
#include "ElidingLabel.h"
#include "EntryFrame.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "IniRecords.h"
#include "KeyboardReturn.h"
#include "KeypadButton.h"
#include "M_Degit.h"
#include "MessageService.h"
#include "PanelCaption.h"
#include "PicturePreview.h"
#include "RemoteWindow.h"
#include "ReversibleScrollBar.h"
#include "RunControl.h"
#include "RunModel.h"
#include "ScreenFit.h"
#include "TapeGroup.h"
#include "TaskbarHint.h"
#include "TicketWindow.h"
#include "WindowShape.h"
#include "frmOption.h"
#include "mdlSndAPI.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>
#include <initializer_list>
#include <span>

namespace {

// Places are laid out in twips, 15 to the pixel.
int px(int twips) {
    // Dividing by 15.0 keeps the fraction for lround: 100 twips are 6.67 and become 7 pixels,
    // where integer division would give 6.
    return int(std::lround(twips / 15.0));
}

QRect twipsRect(int left, int top, int width, int height) {
    // Each of the four numbers is rounded on its own; (2085, 1260, 1290, 1275) becomes (139, 84,
    // 86, 85).
    return {px(left), px(top), px(width), px(height)};
}

const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString Gothic = QStringLiteral("ＭＳ ゴシック");

QFont uiFont(const QString& family, qreal points, bool bold = false) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A background colour stays in every state; a disabled control keeps its background but shows
// its text greyed, as the console's own controls do.
void setBackColor(QWidget* widget, uint32_t colorRef) {
    QPalette palette = widget->palette();
    // setColor without a colour group writes the active, inactive and disabled groups alike, which
    // holds the colour in every state. The widget's own background role is set as well, because it
    // need not be Window; a push button's is Button.
    palette.setColor(QPalette::Window, colorFromColorRef(colorRef));
    palette.setColor(widget->backgroundRole(), colorFromColorRef(colorRef));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setButtonColor(QWidget* button, uint32_t colorRef) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colorFromColorRef(colorRef));
    button->setPalette(palette);
}

// Only the active and inactive groups are written, so a disabled widget still takes the text
// colour of its palette's disabled group. The caller names the role, since labels draw with
// WindowText and buttons with ButtonText.
void setForeColor(QWidget* widget, QPalette::ColorRole role, uint32_t colorRef) {
    QPalette palette = widget->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, role, colorFromColorRef(colorRef));
    widget->setPalette(palette);
}

// From high to low byte the numbers hold blue, green and red. Yellow, 0x0000FFFF, is full green
// and red without blue; DigitOrange, 0x000080FF, is full red with half green.
constexpr uint32_t Black = 0x00000000;
constexpr uint32_t White = 0x00FFFFFF;
constexpr uint32_t Yellow = 0x0000FFFF;
constexpr uint32_t Green = 0x0000C000;
constexpr uint32_t ReadoutOrange = 0x0080C0FF;
constexpr uint32_t DigitOrange = 0x000080FF;

// Returns the widget with its own type, so that making, naming and placing fit in one expression.
// The rectangle is relative to the parent.
template <class Widget> Widget* place(Widget* widget, const QString& name, const QRect& rect) {
    widget->setObjectName(name);
    widget->setGeometry(rect);
    return widget;
}

// Gives names such as "HScroll1(0)". bindActions looks buttons up by object name, so a name
// changed here but not in its action leaves the button unconnected without any message.
QString indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& rect,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = place(new QLabel(text, parent), name, rect);
    label->setAlignment(alignment);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text,
                        const QRect& rect) {
    return place(new QPushButton(text, parent), name, rect);
}

// Takes a frame that is already made, so a plain group box and an EntryFrame can both use it. The
// result is a QGroupBox, so a caller that needs the EntryFrame keeps its own pointer.
QGroupBox* makeFrame(QGroupBox* frame, const QString& name, const QString& title, const QRect& rect,
                     uint32_t backColor) {
    place(frame, name, rect);
    frame->setTitle(title);
    setBackColor(frame, backColor);
    return frame;
}

// A one-line digit list "0" to "9". Its scroll bar keeps the desktop's colours: on the panel's
// black it would vanish.
QListWidget* makeDigitList(QWidget* parent, const QString& name, const QRect& rect,
                           Qt::ScrollBarPolicy scrollBar) {
    auto* list = place(new DigitList(parent), name, rect);
    list->setFont(uiFont(Gothic, 12.75));
    list->setVerticalScrollBarPolicy(scrollBar);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = list->palette();
    // The application's palette does not have the black set on the panel, which the list would
    // otherwise inherit.
    const QPalette desktop = QApplication::palette();
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Button, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, desktop.color(role));
    list->setPalette(palette);
    return list;
}

// Among siblings, a control listed earlier lies above one listed later.
void stackAsListed(std::initializer_list<QWidget*> topToBottom) {
    // raise puts a widget above all its siblings, so going backwards leaves the first one on top:
    // for {A, B, C} the calls run C, B, A. A sibling missing from the list ends up below all the
    // listed ones.
    for (auto it = std::rbegin(topToBottom); it != std::rend(topToBottom); ++it)
        (*it)->raise();
}

struct KeyPlace {
    int index;
    int left;
    int top;
};
// Keypad grid, twips within the keypad frame; a digit key's index is its digit.
constexpr KeyPlace KeypadGrid[] = {
    {7, 330, 570},   {8, 810, 570},  {9, 1290, 570},  {4, 330, 975},
    {5, 810, 975},   {6, 1290, 975}, {1, 330, 1395},  {2, 810, 1395},
    {3, 1290, 1395}, {0, 330, 1815}, {10, 810, 1815}, {11, 1290, 1815},
};

} // namespace

// CustomizeWindowHint turns off the default decorations, so the title bar and the close button
// have to be named. The create methods must all run before the stacking list and the connections,
// which use the widgets of every group.
frmCtl::frmCtl(FareDisplayApp& app, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      app_(app), control_(app.runControl()) {
    createWindow();
    createTapeGroup();
    createSideControls();
    createScrollGroup();
    createBacklightGroup();
    createDataButtons();
    createKeypadFrame();
    createListFrame();
    createPreview();
    // Both entry frames have the same place. Frame1[1] is listed before Frame1[0], so the panel
    // starts with the keypad in front of the lists.
    stackAsListed({grpM_Tape, Check4, Combo1, picSeirikenPrev, Command4, Frame6, Frame2, Command8,
                   Check1, Command2[1], Command2[0], Frame1[1], Frame1[0], Label4});
    // Comes after the start values are set, so those values run no handler.
    connectHandlers();
    (new DriverKeys(*this, app_.driverActions()))->alsoFrom(app_.board());
    new PanelCaption(*this, *lblNextAnnouncement, app_.run(), app_.tape());
    Form_Load();
}

frmCtl::~frmCtl() = default;

void frmCtl::createWindow() {
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    // Starts folded in, to match Check4, which starts unchecked. Check4_Click switches between the
    // two widths; the height stays the same.
    setFixedSize(FoldedInWidth, ClientHeight);
    setFont(uiFont(PGothic, 9));
    setBackColor(this, Black);
}

void frmCtl::createTapeGroup() {
    grpM_Tape =
        makeFrame(new QGroupBox(this), QStringLiteral("grpM_Tape"), QStringLiteral("音合使用不可"),
                  twipsRect(2085, 1260, 1290, 1275), 0x00969696);
    setForeColor(grpM_Tape, QPalette::WindowText, Yellow);
    cmdTapeSet = makeButton(grpM_Tape, QStringLiteral("cmdTapeSet"), QStringLiteral("調整"),
                            twipsRect(660, 930, 570, 300));
    cmdTapeBack = makeButton(grpM_Tape, QStringLiteral("cmdTapeBack"), QStringLiteral("戻し"),
                             twipsRect(75, 225, 585, 690));
    cmdTapeNext = makeButton(grpM_Tape, QStringLiteral("cmdTapeNext"), QStringLiteral("送り"),
                             twipsRect(660, 225, 570, 690));
    cmdTapeStop = makeButton(grpM_Tape, QStringLiteral("cmdTapeStop"), QStringLiteral("■"),
                             twipsRect(75, 930, 585, 300));
    setButtonColor(cmdTapeBack, Green);
    setButtonColor(cmdTapeNext, Green);
    stackAsListed({cmdTapeSet, cmdTapeBack, cmdTapeNext, cmdTapeStop});
    // The buttons stay disabled on their own until a tape is loaded, also once the group is
    // enabled by a working speech engine.
    grpM_Tape->setEnabled(false);
    for (QPushButton* button : {cmdTapeSet, cmdTapeBack, cmdTapeNext, cmdTapeStop})
        button->setEnabled(false);
    // The braces fill TapeGroup::Widgets by position: group, next, back, stop, set. The four
    // buttons have the same type, so the compiler would not notice two of them swapped.
    tapeGroup_ =
        new TapeGroup(app_, {grpM_Tape, cmdTapeNext, cmdTapeBack, cmdTapeStop, cmdTapeSet}, this);
}

void frmCtl::createSideControls() {
    Check4 = makeButton(this, QStringLiteral("Check4"), QStringLiteral(">>"),
                        twipsRect(4935, 45, 330, 300));
    // The checked state records whether the preview is folded out: Check4_Click sizes the panel by
    // it and GetCtrlDataInfo saves it.
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));

    Combo1 = place(new QComboBox(this), QStringLiteral("Combo1"), twipsRect(5430, 2160, 3000, 300));
    // With a placeholder the filled list chooses nothing by itself: the ticket carries no company
    // (-1) until the driver picks one.
    Combo1->setPlaceholderText(QStringLiteral("社名：未選択"));
    // Beside the company list, the way to the board in the browser and the phone's pairing code.
    cmdRemote = makeButton(this, QStringLiteral("cmdRemote"), QStringLiteral("QR"),
                           twipsRect(8475, 2160, 390, 300));
    cmdRemote->setToolTip(QStringLiteral("リモート表示（ブラウザーの表示器と操作盤）"));
    connect(cmdRemote, &QPushButton::clicked, this, [this] {
        RemoteWindow& window = app_.remoteWindow();
        window.show();
        // show changes nothing for a window that is already open, so raise brings it out from
        // behind others.
        window.raise();
    });

    Command4 = makeButton(this, QStringLiteral("Command4"), QStringLiteral("設定..."),
                          twipsRect(3450, 2250, 840, 300));
    Command8 = makeButton(this, QStringLiteral("Command8"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"),
                          twipsRect(4290, 2250, 870, 300));

    Check1 = makeButton(this, QStringLiteral("Check1"), QStringLiteral("表示消去"),
                        twipsRect(2130, 75, 1275, 375));
    Check1->setCheckable(true);
    Check1->setEnabled(false);

    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("整理券プレビュー"),
                       twipsRect(5370, 135, 1350, 225));
    setForeColor(Label4, QPalette::WindowText, White);

    // Beside the preview's heading, the one free place of the panel where a line of text is
    // never covered (the preview grows down to the company list).
    lblNextAnnouncement = place(new ElidingLabel(this), QStringLiteral("lblNextAnnouncement"),
                                twipsRect(6780, 135, 2070, 225));
    setForeColor(lblNextAnnouncement, QPalette::WindowText, Yellow);
}

void frmCtl::createScrollGroup() {
    Frame6 = makeFrame(new QGroupBox(this), QStringLiteral("Frame6"), QString(),
                       twipsRect(3450, 780, 1725, 1410), Black);

    Check2 = place(new QCheckBox(QStringLiteral("深夜料金"), Frame6), QStringLiteral("Check2"),
                   twipsRect(105, 1125, 1515, 270));
    setBackColor(Check2, 0x00800000);
    setForeColor(Check2, QPalette::WindowText, 0x00C0FFFF);

    // Speed: 2000 at the left end, 1 at the right; interval in ms: 3000 at the left, 0 at the
    // right. The large steps cover about a twentieth of each range.
    HScroll1[0] = place(new ReversibleScrollBar(2000, 1, Frame6), indexed("HScroll1", 0),
                        twipsRect(120, 405, 1440, 180));
    HScroll1[0]->setSteps(1, 100);
    // The start value is the right end of the bar, as 0 is for the interval below. Nothing is
    // connected yet, so the readouts further down take their first text straight from the bars.
    HScroll1[0]->setScrollValue(1);
    HScroll1[1] = place(new ReversibleScrollBar(3000, 0, Frame6), indexed("HScroll1", 1),
                        twipsRect(135, 900, 1410, 180));
    HScroll1[1]->setSteps(10, 150);
    HScroll1[1]->setScrollValue(0);

    const std::array<QRect, 2> readoutPlaces{twipsRect(1050, 135, 570, 240),
                                             twipsRect(1050, 615, 570, 240)};
    const std::array<QRect, 2> headingPlaces{twipsRect(60, 150, 975, 210),
                                             twipsRect(60, 645, 960, 210)};
    const std::array<QString, 2> headings{QStringLiteral("ｽｸﾛｰﾙ速度"), QStringLiteral("ｽｸﾛｰﾙ間隔")};
    for (int i = 0; i < 2; ++i) {
        Label1[i] =
            makeLabel(Frame6, indexed("Label1", i), QString::number(HScroll1[i]->scrollValue()),
                      readoutPlaces[i], Qt::AlignRight | Qt::AlignVCenter);
        Label1[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setBackColor(Label1[i], Black);
        setForeColor(Label1[i], QPalette::WindowText, ReadoutOrange);

        Label3[i] =
            makeLabel(Frame6, indexed("Label3", i), headings[i], headingPlaces[i], Qt::AlignCenter);
        setForeColor(Label3[i], QPalette::WindowText, White);
    }
    stackAsListed({Check2, HScroll1[1], HScroll1[0], Label1[1], Label3[1], Label3[0], Label1[0]});
}

void frmCtl::createBacklightGroup() {
    Frame2 = makeFrame(new QGroupBox(this), QStringLiteral("Frame2"),
                       QStringLiteral("バックライト"), twipsRect(3465, 60, 1695, 720), Black);
    setForeColor(Frame2, QPalette::WindowText, White);

    struct Mode {
        const char* caption;
        int left;
        uint32_t textColor;
    };
    // The position in this array is also the button's id in the group and the index by which
    // showBacklight finds it, so the order must not change on its own.
    constexpr Mode modes[3] = {
        {"OFF", 75, 0x00000000}, {"ON1", 615, 0x000000FF}, {"ON2", 1140, 0x00FF0000}};
    backlightGroup_ = new QButtonGroup(this);
    backlightGroup_->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        QPushButton* button =
            makeButton(Frame2, indexed("Option4", i), QString::fromLatin1(modes[i].caption),
                       twipsRect(modes[i].left, 330, 510, 330));
        button->setCheckable(true);
        setForeColor(button, QPalette::ButtonText, modes[i].textColor);
        backlightGroup_->addButton(button, i);
        Option4[i] = button;
    }
    // Sets only the look at the start: no action is bound yet, so no backlight is switched by it.
    Option4[0]->setChecked(true);
    stackAsListed({Option4[2], Option4[1], Option4[0]});
}

void frmCtl::createDataButtons() {
    Command2[1] = place(new CaptionButton(QStringLiteral("データ送り"), this),
                        indexed("Command2", 1), twipsRect(2730, 495, 690, 750));
    Command2[0] = place(new CaptionButton(QStringLiteral("データ戻し"), this),
                        indexed("Command2", 0), twipsRect(2070, 495, 645, 750));
    // Disabled is only the start state; bindActions overwrites it for a button that an action
    // names.
    for (QPushButton* button : Command2) {
        setButtonColor(button, Yellow);
        button->setEnabled(false);
    }
}

void frmCtl::createKeypadFrame() {
    EntryFrame* frame = Frame1[1] = new EntryFrame(this);
    // The list frame takes this same rectangle, so whichever frame is in front hides the other.
    // The negative top puts the frame's upper 4 pixels outside the panel.
    makeFrame(frame, indexed("Frame1", 1), QString(), twipsRect(30, -60, 1995, 2625), Black);

    for (const KeyPlace& key : KeypadGrid) {
        // Keys 0 to 9 show their index as the caption. Keys 10 and 11 carry words instead, and so
        // get the small font and the yellow colour below. The zero key is 405 twips high, 27
        // pixels against 26 for the others.
        const QString caption = key.index == 10   ? QStringLiteral("系統")
                                : key.index == 11 ? QStringLiteral("区間")
                                                  : QString::number(key.index);
        auto* button = place(new KeypadButton(caption, frame), indexed("CommandButton1", key.index),
                             twipsRect(key.left, key.top, 450, key.index == 0 ? 405 : 390));
        if (key.index <= 9) {
            setButtonColor(button, 0x00E0E0E0);
            button->setFont(uiFont(PGothic, 15.75, true));
        } else {
            setButtonColor(button, Yellow);
            button->setFont(uiFont(PGothic, 8.25));
        }
        CommandButton1[key.index] = button;
    }

    Command1[1] = makeButton(frame, indexed("Command1", 1), QStringLiteral("リセット"),
                             twipsRect(330, 2250, 1380, 315));

    const QFont digitFont = uiFont(Gothic, 14.25);
    // Label2[0] holds the route digits and Label2[2] the section digits, both filled in followRun;
    // Label2[1] is the fixed hyphen between them. Route 12 with section 3 reads 12-3.
    Label2[2] = makeLabel(frame, indexed("Label2", 2), QString(), twipsRect(1290, 180, 465, 270),
                          Qt::AlignRight | Qt::AlignTop);
    Label2[1] =
        makeLabel(frame, indexed("Label2", 1), QStringLiteral("-"), twipsRect(1125, 180, 150, 150));
    Label2[0] = makeLabel(frame, indexed("Label2", 0), QString(), twipsRect(225, 180, 810, 315),
                          Qt::AlignRight | Qt::AlignTop);
    for (QLabel* label : Label2) {
        label->setFont(digitFont);
        setForeColor(label, QPalette::WindowText, DigitOrange);
    }
    setBackColor(Label2[1], Black);

    // The sunken field behind the digits. It comes last in the stacking list below; higher up it
    // could cover the three digit labels.
    Label9 = makeLabel(frame, QStringLiteral("Label9"), QString(), twipsRect(255, 165, 1545, 330));
    Label9->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    stackAsListed({CommandButton1[0], CommandButton1[1], CommandButton1[2], CommandButton1[3],
                   CommandButton1[4], CommandButton1[5], CommandButton1[6], CommandButton1[7],
                   CommandButton1[8], CommandButton1[9], CommandButton1[10], CommandButton1[11],
                   Command1[1], Label2[2], Label2[1], Label2[0], Label9});
}

void frmCtl::createListFrame() {
    EntryFrame* frame = Frame1[0] = new EntryFrame(this);
    makeFrame(frame, indexed("Frame1", 0), QString(), twipsRect(30, -60, 1995, 2625), Black);

    const std::array<int, 3> sectionLefts{1230, 1470, 1710};
    // The section lists are narrower than a scroll bar: they scroll by wheel and keys.
    for (int i = 0; i < 3; ++i)
        List3[i] = makeDigitList(frame, indexed("List3", i),
                                 twipsRect(sectionLefts[i], 915, 225, 315), Qt::ScrollBarAlwaysOff);

    Command1[0] = makeButton(frame, indexed("Command1", 0), QStringLiteral("リセット"),
                             twipsRect(105, 1455, 1845, 315));

    Picture1 =
        place(new QWidget(frame), QStringLiteral("Picture1"), twipsRect(1065, 825, 165, 465));
    setBackColor(Picture1, Black);

    // Each route list is 465 twips wide, but the next one begins 195 further on, so 13 pixels of
    // each of the first four stay uncovered. This needs the stacking below, with the later list
    // above the earlier one.
    const std::array<int, 5> routeLefts{90, 285, 480, 675, 870};
    // Each list's scroll bar lies under the next list; the last one's shows.
    for (int i = 0; i < 5; ++i)
        List2[i] = makeDigitList(frame, indexed("List2", i),
                                 twipsRect(routeLefts[i], 915, 465, 315), Qt::ScrollBarAsNeeded);

    Label7 = makeLabel(frame, QStringLiteral("Label7"), QStringLiteral("区間"),
                       twipsRect(1425, 705, 360, 240));
    Label6 = makeLabel(frame, QStringLiteral("Label6"), QStringLiteral("系　統"),
                       twipsRect(240, 705, 705, 240), Qt::AlignHCenter | Qt::AlignTop);
    for (QLabel* label : {Label7, Label6}) {
        setBackColor(label, Black);
        setForeColor(label, QPalette::WindowText, White);
    }
    Label5 = makeLabel(frame, QStringLiteral("Label5"), QStringLiteral("系統設定"),
                       twipsRect(225, 255, 1530, 375), Qt::AlignHCenter | Qt::AlignTop);
    Label5->setFont(uiFont(PGothic, 14.25));
    setForeColor(Label5, QPalette::WindowText, White);

    stackAsListed({List3[2], List3[1], List3[0], Command1[0], Picture1, List2[4], List2[3],
                   List2[2], List2[1], List2[0], Label7, Label6, Label5});
}

void frmCtl::createPreview() {
    // The first size is 220 by 93 pixels. The limit set next allows a height of 1740 twips, 116
    // pixels, which ends 30 twips above the company list at 2160.
    picSeirikenPrev = place(new PicturePreview(this), QStringLiteral("picSeirikenPrev"),
                            twipsRect(5415, 390, 3300, 1395));
    // A plug-in's ticket may be larger: it shows scaled down whole, above the company list.
    picSeirikenPrev->setMaximumSize(twipsRect(5415, 390, 3300, 2160 - 390 - 30).size());
    MnuHide = new QMenu(this);
    MnuHide->setObjectName(QStringLiteral("MnuHide"));
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
    MnuHideCopy->setObjectName(QStringLiteral("MnuHideCopy"));
    // The panel owns this window, which stays hidden until the preview is double-clicked.
    ticketWindow_ = new TicketWindow(this);
}

void frmCtl::connectHandlers() {
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, because the loop variable is gone by the time a signal
        // arrives.
        connect(Frame1[i], &EntryFrame::DblClick, this, [this, i] { Frame1_DblClick(i); });
        connect(HScroll1[i], &ReversibleScrollBar::scrollValueChanged, this,
                [this, i] { HScroll1_Change(i); });
    }
    // toggled is used rather than clicked, so that the panel also folds when SetCtrlDataInfo
    // checks the button from saved settings.
    connect(Check4, &QAbstractButton::toggled, this, &frmCtl::Check4_Click);
    connect(picSeirikenPrev, &PicturePreview::MouseDown, this, &frmCtl::picSeirikenPrev_MouseDown);
    connect(picSeirikenPrev, &PicturePreview::DblClick, this, &frmCtl::picSeirikenPrev_DblClick);
    connect(MnuHideCopy, &QAction::triggered, this, &frmCtl::MnuHideCopy_Click);
    // The shown ticket carries the chosen company at once, not from the next stop on.
    connect(Combo1, &QComboBox::currentIndexChanged, &control_, &RunControl::redrawTicket);
    connect(Command4, &QAbstractButton::clicked, this, &frmCtl::Command4_Click);
    connect(Command8, &QAbstractButton::clicked, this, &frmCtl::Command8_Click);
    connectRouteHandlers();
}

void frmCtl::connectRouteHandlers() {
    // itemSelectionChanged also comes when code changes or clears a selection, not just after a
    // click or key.
    for (int i = 0; i < int(List2.size()); ++i)
        connect(List2[i], &QListWidget::itemSelectionChanged, this, [this, i] { List2_Click(i); });
    for (int i = 0; i < int(List3.size()); ++i)
        connect(List3[i], &QListWidget::itemSelectionChanged, this, [this, i] { List3_Click(i); });
    followRun();
    bindActions();
}

// Each action's button triggers it and follows its enabled state.
void frmCtl::bindActions() {
    DriverActions& actions = app_.driverActions();
    for (const auto& action : actions.all()) {
        // findChild searches all levels, so buttons inside the frames are found too. An action
        // whose button is not on this panel is skipped.
        auto* button = findChild<QAbstractButton*>(action->buttonName());
        if (!button)
            continue;
        DriverAction* bound = action.get();
        const bool inTapeGroup = grpM_Tape->isAncestorOf(button);
        auto showEnabled = [button, bound, inTapeGroup] {
            // The tape's group box shows the group's part of the state.
            button->setEnabled(inTapeGroup ? bound->ownEnabled() : bound->isEnabled());
        };
        // The signal reports only later changes, so the present state is copied once here. In the
        // connection the button is the receiver, and Qt drops the connection when the button is
        // destroyed.
        showEnabled();
        connect(bound, &DriverAction::enabledChanged, button, showEnabled);
        // A check box or an option button writes the state its action holds.
        if (bound->isCheckable())
            connect(button, &QAbstractButton::toggled, bound, &DriverAction::setChecked);
        else
            connect(button, &QAbstractButton::clicked, bound, &DriverAction::trigger);
    }
    // This sets nothing at once: the box was disabled when it was made and follows from the
    // group's next change on. The connection must therefore exist before Form_Load makes the
    // speech engine.
    connect(&actions.tapeGroup(), &DriverActionGroup::enabledChanged, grpM_Tape,
            &QWidget::setEnabled);
}

// The controls that show the run follow it, whatever changed it.
void frmCtl::followRun() {
    const RunModel& run = app_.run();
    // The digits live in the run model and the labels only copy them. The entry is fetched anew at
    // each signal, so the panel keeps no second copy that could differ.
    connect(&run, &RunModel::entryChanged, this, [this] {
        const RouteEntry& entry = routeEntry();
        Label2[0]->setText(entry.routeDigits());
        Label2[2]->setText(entry.sectionDigits());
    });
    // If the change began at the check box itself, setChecked finds the state already set and
    // emits nothing, which ends the round.
    connect(&run, &RunModel::lateNightChanged, Check2, &QAbstractButton::setChecked);
    connect(&run, &RunModel::displayClearChanged, this, &frmCtl::displayClearChanged);
    connect(&app_.boardModel(), &BoardModel::backlightChanged, this, &frmCtl::showBacklight);
    // The control decides when a ticket is due and calls back with the row, the stop and its
    // options; the panel supplies the drawing.
    control_.setTicketPainter([this](int16_t row, const DataRec& stop, const StopOptions& options) {
        drawTicketPreview(row, stop, options);
    });
}

const RouteEntry& frmCtl::routeEntry() const {
    return app_.run().entry();
}

const QString& frmCtl::SeiriDate() const {
    return control_.SeiriDate();
}

void frmCtl::Form_Load() {
    app_.board().setWindowTitle(QStringLiteral("カナリエ - 型番:") +
                                AppIdentity::executableBaseName());
    for (KeypadButton* key : CommandButton1)
        key->applyKeyShape();
    // Comes last, because making the engine can change the group's caption and enabled state
    // through TapeGroup, and that needs the finished widgets and connections.
    tapeGroup_->CreateSpeechEngine();
}

void frmCtl::showEvent(QShowEvent* event) {
    // Before the window is mapped; the window manager clears the state when it is hidden.
    if (!event->spontaneous())
        TaskbarHint::skipTaskbar(this);
    // The base class runs after the hint is set. Shows that come from the window system, such as a
    // restore, are spontaneous and skip the hint.
    QWidget::showEvent(event);
}

// Ignoring the event keeps the panel open, so a refused close leaves the program running.
void frmCtl::closeEvent(QCloseEvent* event) {
    if (Form_QueryUnload())
        event->accept();
    else
        event->ignore();
}

// Returns false, with nothing stopped yet, when the answer is not Yes or the route editor refuses.
// The || stops at the first reason, so the editor is asked only after a Yes. Sound and speech end
// before the settings are saved, and endProgram must stay last because saving still needs the
// windows.
bool frmCtl::Form_QueryUnload() {
    const MsgAnswer answer = app_.messages().show(this, {QStringLiteral("カナリエの終了確認"),
                                                         QStringLiteral("カナリエを終了しますか？"),
                                                         MsgIcon::Question, MsgButtons::YesNo});
    // A route being edited is saved or let go before anything ends.
    if (answer != MsgAnswer::Yes || !app_.routeEditorMayClose())
        return false;
    app_.boardModel().showStripName(QString());
    app_.sound().CloseAllSounds();
    app_.tape().ReleaseSpeechEngine();
    // The settings are saved while every window still holds its values; the program ends
    // whether or not the save succeeded.
    app_.iniIo().SaveIni();
    app_.endProgram();
    return true;
}

int16_t frmCtl::backlightIndex() const {
    return int16_t(app_.boardModel().backlight());
}

// Set from the model, the button runs no handler: the backlight is set already.
void frmCtl::showBacklight(int index) {
    if (index < 0 || index > 2)
        return;
    // All three are blocked because checking one button makes the exclusive group uncheck another,
    // and both would emit toggled. The blockers end with the method, so later clicks are reported
    // again.
    const QSignalBlocker off(Option4[0]);
    const QSignalBlocker on1(Option4[1]);
    const QSignalBlocker on2(Option4[2]);
    Option4[size_t(index)]->setChecked(true);
}

void frmCtl::GetCtrlDataInfo(CtrlDataInfo& info) const {
    // The place is that of the outer frame, the same corner SetCtrlDataInfo gives to placeFrameAt.
    // Saving the inner corner instead would shift the panel by its title bar at each restore.
    const QPoint place = WindowShape::frameGeometry(this).topLeft();
    info.PanelLeft = ScreenFit::toTwips(place.x());
    info.PanelTop = ScreenFit::toTwips(place.y());
    info.ScrollSpeed = HScroll1[0]->scrollValue();
    info.ScrollInterval = HScroll1[1]->scrollValue();
    info.EntryMode = EntryMode;
    info.PreviewOpen = Check4->isChecked() ? 1 : 0;
    info.LateNightFare = Check2->isChecked() ? 1 : 0;
}

// Works through the controls, so a value that changes runs the connected handlers: the readouts,
// the strip and the panel's width follow without further calls.
void frmCtl::SetCtrlDataInfo(const CtrlDataInfo& info) {
    HScroll1[0]->setScrollValue(int16_t(info.ScrollSpeed));
    HScroll1[1]->setScrollValue(int16_t(info.ScrollInterval));
    EntryMode = info.EntryMode;
    Check4->setChecked(info.PreviewOpen != 0);
    Check2->setChecked(info.LateNightFare != 0);
    // Puts the frames in the saved order. A mode other than 0 or 1 leaves them as they are.
    Frame1_DblClick(EntryMode);
    // The place last: folding the preview out resizes the panel and asks for a place of its
    // own, and the latest request wins. The saved place was taken at the saved width.
    WindowShape::placeFrameAt(
        this, QPoint(ScreenFit::toPixels(info.PanelLeft), ScreenFit::toPixels(info.PanelTop)));
}

// Sends the given frame to the back, which uncovers the other: 0 lowers the lists and leaves the
// keypad in front, 1 lowers the keypad and leaves the lists. EntryMode thus holds the index of the
// frame behind, and the driver actions are told which one is in front.
void frmCtl::Frame1_DblClick(int index) {
    if (index != 0 && index != 1)
        return;
    EntryMode = int16_t(index);
    app_.driverActions().setKeypadInFront(index == 0);
    Frame1[index]->lower();
}

// Only the moved bar's readout changes, but both values go to the strip each time. The speed ends
// at 2000 and so fits int16_t.
void frmCtl::HScroll1_Change(int index) {
    Label1[index]->setText(QString::number(HScroll1[index]->scrollValue()));
    ChimeiCtl_B& strip = *app_.board().ChimeiCtl;
    strip.setSpeed(int16_t(HScroll1[0]->scrollValue()));
    strip.setScrollStartWait(int32_t(HScroll1[1]->scrollValue()));
}

// The caption and tool tip tell what the next click will do. Only widening can push the right edge
// off the screen, so only that branch moves the panel, and it does so after the resize, when the
// new width counts.
void frmCtl::Check4_Click() {
    if (Check4->isChecked()) {
        setFixedSize(FoldedOutWidth, ClientHeight);
        keepWithinScreen();
        Check4->setText(QStringLiteral("<<"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを隠します"));
    } else {
        setFixedSize(FoldedInWidth, ClientHeight);
        Check4->setText(QStringLiteral(">>"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    }
}

void frmCtl::keepWithinScreen() {
    // The left edge stays where the wider window fits; from the start place at the screen's
    // bottom-right corner it does not, and the panel moves left just enough.
    WindowShape::placeFrameAt(this, WindowShape::frameGeometry(this).topLeft());
}

void frmCtl::picSeirikenPrev_MouseDown(Qt::MouseButton button, QPoint position) {
    // The position is in the preview's own coordinates, while popup needs screen coordinates.
    // popup returns at once; the choice arrives later through the triggered signal of MnuHideCopy.
    if (button == Qt::RightButton)
        MnuHide->popup(picSeirikenPrev->mapToGlobal(position));
}

void frmCtl::picSeirikenPrev_DblClick() {
    // The picture is set before show, so the window already has its size when it appears. raise is
    // for a window that was open before.
    ticketWindow_->showPicture(picSeirikenPrev->image());
    ticketWindow_->show();
    ticketWindow_->raise();
}

void frmCtl::MnuHideCopy_Click() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picSeirikenPrev->image());
}

// exec returns only when the options are closed; until then both windows are disabled, so keys and
// clicks cannot reach them. keyboardBack is declared first and so is destroyed last, when the
// panel is enabled again.
void frmCtl::Command4_Click() {
    const KeyboardReturn keyboardBack(this);
    frmOption& options = app_.options();
    // The options belong to the application; they are still kept above the panel that opens them.
    KeyboardReturn::makeTransientFor(options, this);
    Form1& board = app_.board();
    board.setEnabled(false);
    setEnabled(false);
    options.exec();
    board.setEnabled(true);
    setEnabled(true);
    // A new name makes changed strip colours and fonts take effect.
    BoardModel& shown = app_.boardModel();
    // The empty name goes first so that the current name, though the same as before, arrives as a
    // change.
    shown.showStripName(QString());
    shown.showStripName(app_.currentStopName());
}

// The arg calls belong only to the version line: 3, 1 and 4 give 3.1.4. The model is joined with +
// instead, so a % sign in the program's file name is not taken for a placeholder. The doubled line
// break leaves an empty line after the version.
QString frmCtl::versionText(const QString& model, int major, int minor, int revision) {
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("型番：") + model + lineBreak +
           QStringLiteral("バージョン：%1.%2.%3").arg(major).arg(minor).arg(revision) + lineBreak +
           lineBreak + QStringLiteral("路線バス運賃表示器シミュレーション") + lineBreak +
           QStringLiteral("運転席の集中操作盤から表示器を操作できます") + lineBreak +
           // The voice's licence asks for its credit wherever it is heard.
           QStringLiteral("音声合成：Open JTalk（名古屋工業大学、修正BSDライセンス）") + lineBreak +
           QStringLiteral("音声：HTS Voice「NIT ATR503 M001」（名古屋工業大学、CC BY 3.0）") +
           lineBreak;
}

void frmCtl::Command8_Click() {
    const QString text = versionText(AppIdentity::executableBaseName(), BuildInfo::Major,
                                     BuildInfo::Minor, BuildInfo::Revision);
    // Only the board is disabled by hand here, for the length of the call; the panel is passed to
    // the call itself.
    Form1& board = app_.board();
    board.setEnabled(false);
    app_.companion().Call_dlg110(this, 1, text);
    board.setEnabled(true);
}

void frmCtl::Option4_Click(int16_t index) {
    control_.setBacklight(index, this);
}

// Whichever route list changed, the control gets the same call. The digits are read later, from
// all the lists together, in Command1_Click.
void frmCtl::List2_Click(int) {
    control_.routeListClicked();
}

void frmCtl::List3_Click(int) {
    control_.sectionListClicked();
}

namespace {

// The selected digits of the lists joined left to right; a list without a selection adds
// nothing.
QString selectedDigits(std::span<QListWidget* const> lists) {
    QString digits;
    for (const QListWidget* list : lists) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        // A gap leaves no mark: with 1 chosen in the first list, none in the second and 3 in the
        // third, the result is "13".
        if (!selected.isEmpty())
            digits += selected.first()->text();
    }
    return digits;
}

} // namespace

// The index is that of the frame holding the button: 1 takes the digits keyed in so far from the
// run model, 0 those selected in the lists. Both ways end in the same setRoute call, so a route is
// set alike however it was entered.
void frmCtl::Command1_Click(int index) {
    if (index != 0 && index != 1)
        return;
    const RouteEntry& keyed = routeEntry();
    const RouteSetter::Entry entry =
        index == 1 ? RouteSetter::Entry{keyed.routeDigits(), keyed.sectionDigits()}
                   : RouteSetter::Entry{selectedDigits(List2), selectedDigits(List3)};
    control_.setRoute(entry, this);
}

// Index 1 belongs to the forward button and 0 to the back button; the index is passed on
// unchanged.
void frmCtl::Command2_Click(int index) {
    control_.step(index);
}

void frmCtl::DispData(int16_t row) {
    control_.DispData(row);
}

void frmCtl::drawTicketPreview(int16_t row, const DataRec& stop, const StopOptions& options) {
    // The clock is read once, so the date and time on a ticket belong to the same moment, even
    // around midnight.
    const QDateTime now = app_.now();
    QString dateText;
    // Mode 0 gives today's date, 1 the date held by the run control and 2 the fixed text from the
    // stop's options. Any other mode leaves the date empty.
    switch (options.TicketDateMode) {
    case 0:
        dateText = RouteSetter::dateText(now.date());
        break;
    case 1:
        dateText = SeiriDate();
        break;
    case 2:
        dateText = options.TicketFixedDate;
        break;
    default:
        break;
    }

    PicturePreview& preview = *picSeirikenPrev;
    // Cleared even when no ticket is to be drawn, so a stop without a preview does not go on
    // showing the previous ticket.
    preview.Cls();
    if (options.UseTicketPreview) {
        // The preview's own image is handed over to be drawn on. The time is on the 24-hour clock
        // with leading zeros, such as 09:05:00. toInt gives 0 for a route name that is not a
        // number, and the company index is -1 while none is chosen.
        app_.companion().Qv4_DrawSeiriken(options.TicketPluginFile, preview.image(), stop.Chimei(),
                                          dateText, now.time().toString(QStringLiteral("HH:mm:ss")),
                                          DataIo::routeName(app_.run().KeitoStr()).toInt(),
                                          stop.SeiriNum, row, int16_t(Combo1->currentIndex()));
    }
    // Changing the image does not repaint the widget by itself, so the repaint is requested here.
    preview.update();
    // An open full-size ticket follows the preview.
    if (ticketWindow_->isVisible())
        ticketWindow_->showPicture(preview.image());
}

// The entry frames (their lists too) and the scroll group lock under display clear; the
// buttons follow their actions.
void frmCtl::displayClearChanged(bool on) {
    Check1->setChecked(on);
    // Disabling a frame disables everything inside it, so its keys and reset button lock too.
    for (EntryFrame* frame : Frame1)
        frame->setEnabled(!on);
    Frame6->setEnabled(!on);
    // Read from the action group instead of from the argument, because the group can also be
    // disabled for other reasons, such as a missing speech engine; leaving display clear must not
    // enable it then.
    grpM_Tape->setEnabled(app_.driverActions().tapeGroup().isEnabled());
}
