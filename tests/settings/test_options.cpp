/*
 * Tests the options dialog through a whole application object built afresh for each test row, with
 * scripted choosers and recorded messages in place of real windows. Tests reach controls by object
 * name, bring the page that holds them to the front, click them with simulated mouse events and
 * then compare the dialog's getters, the controls' own state and the arguments the choosers
 * received. A table of named getters and setters lets data rows drive many settings through one
 * test body. Other tests call SetProp, directly or by closing the dialog, and read the effect on
 * the fare board. Layout tests compare widget geometry, so they need the dialog shown and pending
 * events delivered first.
 */
#include "ChimeiCtl_B.h"
#include "ColorButton.h"
#include "DataFolderPage.h"
#include "DigitPage.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "M_Degit.h"
#include "PageButton.h"
#include "PanelPage.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "SoundPage.h"
#include "StripPage.h"
#include "TicketPreviewPage.h"
#include "WrapRadioButton.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <functional>
#include <map>

namespace {

// Answers from the scripted companion and records, besides, what the dialog passes that the
// script does not keep: the owner window, the file chooser's flags and start text, the colour
// the chooser starts from, the custom-colour table, the date record handed in.
class RecordingCompanion final : public Companion {
public:
    // Keeps only a reference, so the script has to outlive this object; Fixture ensures that by
    // declaring the script first.
    explicit RecordingCompanion(ScriptedCompanion& script) : script_(script) {}

    // Passed straight through and not recorded, like Call_dlg110 and GetOsInfo; no test here looks
    // at their owner.
    int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                        int16_t& fillZero) override {
        return script_.Call_dlg100(owner, keta, zeroMode, shift, fillZero);
    }
    int32_t Call_dlg110(QWidget* owner, int32_t kind, const QString& text) override {
        return script_.Call_dlg110(owner, kind, text);
    }
    int32_t Call_dlg111(QWidget* owner, DateRecord& date) override {
        owners.append(owner);
        // Copied before the call is forwarded, because the script gets the same record by
        // reference and may write its answer into it. The copy therefore shows what the dialog
        // handed in.
        datesHandedIn.append(date);
        return script_.Call_dlg111(owner, date);
    }
    int32_t Qv3ChooseColor(QWidget* owner, uint32_t& color,
                           CustomColorTable& customColors) override {
        owners.append(owner);
        // Taken before forwarding for the same reason as the date: `color` is both the start value
        // and the place for the answer.
        startColors.append(color);
        // The address is kept, not the contents, so that a test can tell the dialog's own table
        // from a copy of it.
        colorTables.append(&customColors);
        customColors[16] = 0x00ABCDEF; // the chooser may keep a custom colour there
        return script_.Qv3ChooseColor(owner, color, customColors);
    }
    QString Qv3FileDlg(QWidget* owner, int32_t flags, const QString& filter,
                       const QString& initialPath, const QString& title) override {
        // Filter and title are left out here because the script records them itself; tests read
        // them from script.fileFilters and script.fileTitles.
        owners.append(owner);
        fileFlags.append(flags);
        fileStartTexts.append(initialPath);
        return script_.Qv3FileDlg(owner, flags, filter, initialPath, title);
    }
    QString Qv3FolderDlg(QWidget* owner, const QString& prompt) override {
        owners.append(owner);
        return script_.Qv3FolderDlg(owner, prompt);
    }
    QString GetOsInfo() override { return script_.GetOsInfo(); }

    // One list shared by the date, colour, file and folder choosers, in call order. Two clicks on
    // one chooser button therefore give two entries.
    QList<QWidget*> owners;
    QList<DateRecord> datesHandedIn;
    QList<uint32_t> startColors;
    QList<CustomColorTable*> colorTables;
    QList<int32_t> fileFlags;
    QStringList fileStartTexts;

private:
    ScriptedCompanion& script_;
};

// One complete application per test row, so no setting, message or recorded call carries over. The
// order of the members matters: each is built from those above it and destroyed before them, so
// the app goes before the companion, script and message service it was given.
struct Fixture {
    RecordingMessageService messages;
    ScriptedCompanion script;
    RecordingCompanion companion{script};
    FareDisplayApp app{messages, companion, quietSound()};
    // A reference into `app`, not a dialog of its own; it is valid only as long as `app` is.
    frmOption& dialog = app.options();

    // Searches all levels below the dialog for an object with this name and this type. It returns
    // null both when the name is missing and when the control is of another type, so callers check
    // the pointer before using it; the warning names the control in the test log.
    template <class T = QWidget> T* find(const QString& name) {
        T* widget = dialog.findChild<T*>(name);
        if (!widget)
            qWarning("no control named %s", qPrintable(name));
        return widget;
    }
    // Shows the dialog with the page in front that holds `widget`, so that it can be clicked.
    void bringForward(QWidget* widget) {
        // The dialog starts hidden, and a second show() is skipped so that a test may call this
        // repeatedly.
        if (!dialog.isVisible())
            dialog.show();
        // Finds the page by ancestry instead of by a page number, so tests need not know where a
        // control lives. It goes through the page's button, as a user would, which keeps button
        // and front page in step.
        for (int page = 0; page < 6; ++page)
            if (dialog.Frame1[page]->isAncestorOf(widget))
                dialog.Option1[page]->click();
        // The sound page has two sub-pages of its own, so a control there needs a second click on
        // the sub-page's button. For a widget on another page neither test matches and nothing
        // more happens.
        if (dialog.soundPage->Frame2[0]->isAncestorOf(widget))
            dialog.soundPage->Option5[0]->click();
        if (dialog.soundPage->Frame2[1]->isAncestorOf(widget))
            dialog.soundPage->Option5[1]->click();
    }
};

// Clicks a button with the mouse where a user would: on the indicator of a check box or an
// option button, in the middle of anything else.
void userClick(QAbstractButton* button) {
    // Right for push buttons. A check box may be much wider than its text, and Qt only accepts
    // clicks within the style's click area, so its centre can miss; hence the indicator below.
    QPoint at = button->rect().center();
    // subElementRect needs an option filled with the button's current rectangle and state,
    // otherwise it would work out the indicator for an empty area. WrapRadioButton is left out of
    // the indicator case and is clicked in its middle.
    QStyleOptionButton option;
    option.initFrom(button);
    if (qobject_cast<QCheckBox*>(button))
        at =
            button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
    else if (qobject_cast<QRadioButton*>(button) && !qobject_cast<WrapRadioButton*>(button))
        at = button->style()
                 ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
                 .center();
    // Sends press and release to the button itself. A disabled button ignores them, so callers
    // first switch on whatever setting enables the control.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// Group boxes give their title, buttons and labels their text. Anything else gives a marker
// instead of an empty string, because Frame3 and Command11 are expected to be empty and a control
// of the wrong kind must not pass for them.
QString shownText(const QObject* object) {
    if (auto* frame = qobject_cast<const QGroupBox*>(object))
        return frame->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(object))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(object))
        return label->text();
    return QStringLiteral("<no text>");
}

// Builds the filter format of the Windows file dialogs: each text ends with a NUL and one more NUL
// ends the list. For example {"a", "b"} becomes a, NUL, b, NUL, NUL. Labels and patterns
// alternate, so callers pass an even number of texts.
QString nul(const QStringList& texts) {
    QString joined;
    for (const QString& text : texts)
        joined += text + QChar(0);
    return joined + QChar(0);
}

// A setting read and written by name, and the control that holds it.
struct SettingAccess {
    // Takes a QVariant so that settings of different types fit in one table and in one test data
    // column.
    std::function<void(frmOption&, const QVariant&)> set;
    // Wraps the getter's result in its own C++ type; typed() relies on that type when it converts
    // the expected value.
    std::function<QVariant(const frmOption&)> get;
};

// Makes one table entry from a name by token pasting: SETTING(StripBold, bool) gives the key
// "StripBold", a setter calling d.setStripBold(v.value<bool>()) and a getter calling
// d.StripBold(). Getter and setter must follow this naming pattern, or the entry does not compile.
// The stated type decides how the QVariant is unpacked.
#define SETTING(Name, Type)                                                                        \
    {                                                                                              \
        QStringLiteral(#Name), SettingAccess {                                                     \
            [](frmOption& d, const QVariant& v) { d.set##Name(v.value<Type>()); },                 \
                [](const frmOption& d) { return QVariant::fromValue(d.Name()); }                   \
        }                                                                                          \
    }

// The table behind the data-driven tests, built on first use and shared by all rows. It holds no
// dialog; each entry is handed one at the call. The keys are the strings in the `setting` columns,
// so a renamed setting has to be renamed there too.
const std::map<QString, SettingAccess>& settings() {
    static const std::map<QString, SettingAccess> all{
        SETTING(FareDataFolder, QString),
        SETTING(TapeDataFolder, QString),
        SETTING(AutoTicketNumbers, bool),
        SETTING(TicketNumberColorOff, uint32_t),
        SETTING(TicketNumberColorOn1, uint32_t),
        SETTING(TicketNumberColorOn2, uint32_t),
        SETTING(TicketNumberScheme, int),
        SETTING(TicketNumberLeadingZero, bool),
        SETTING(PanelIndividual, bool),
        SETTING(PanelOffUser, bool),
        SETTING(PanelOffPicture, QString),
        SETTING(PanelOn1User, bool),
        SETTING(PanelOn1Picture, QString),
        SETTING(PanelOn2User, bool),
        SETTING(PanelOn2Picture, QString),
        SETTING(CellBackColor, uint32_t),
        SETTING(CellUnlitColor, uint32_t),
        SETTING(CellLitColor, uint32_t),
        SETTING(ShowStopOrder, bool),
        SETTING(StopOrderCell, int),
        SETTING(StopOrderFromZero, bool),
        SETTING(ShowTicketNumber, bool),
        SETTING(TicketNumberCell, int),
        SETTING(ShowRouteNumber, bool),
        SETTING(RouteNumberCell, int),
        SETTING(ShowDataColumn, bool),
        SETTING(DataColumn, int),
        SETTING(DataColumnCell, int),
        SETTING(StripBackColor, uint32_t),
        SETTING(StripForeColor, uint32_t),
        SETTING(StripFontMode, int),
        SETTING(StripBold, bool),
        SETTING(RouteSetSound, QString),
        SETTING(ResetSound, QString),
        SETTING(StepSoundSync, bool),
        SETTING(StepSoundByColumn, bool),
        SETTING(StepSound, QString),
        SETTING(StepSoundColumn, int),
        SETTING(StepSound1, QString),
        SETTING(StepSound2, QString),
        SETTING(StepSound3, QString),
        SETTING(PreAnnounceSync, bool),
        SETTING(PreAnnounceByFlag, bool),
        SETTING(PreAnnounceSound, QString),
        SETTING(PreAnnounceSound1, QString),
        SETTING(PreAnnounceSound2, QString),
        SETTING(PreAnnounceSound3, QString),
        SETTING(UseTicketPreview, bool),
        SETTING(TicketPluginFile, QString),
        SETTING(TicketDateMode, int),
        SETTING(TicketFixedDate, QString),
    };
    return all;
}

#undef SETTING

// What a control holds, in the setting's own type.
QVariant heldValue(const QWidget* control) {
    // Has to come first: a ColorButton is also a QAbstractButton, and the next branch would return
    // its checked state instead of its colour.
    if (auto* colour = qobject_cast<const ColorButton*>(control))
        return QVariant::fromValue(colour->color());
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isChecked();
    // The position in the list, counted from 0, not the number shown; -1 means nothing is chosen.
    if (auto* list = qobject_cast<const QComboBox*>(control))
        return list->currentIndex();
    if (auto* text = qobject_cast<const QLineEdit*>(control))
        return text->text();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // An invalid QVariant for kinds of control that hold no setting in these tests.
    return {};
}

// Converts an expected value to the type of the one read back, so that a comparison fails over the
// value and not over how the test row happened to store it. The original stays untouched, since
// convert() works on the copy.
QVariant typed(const QVariant& value, const QVariant& like) {
    QVariant converted = value;
    converted.convert(like.metaType());
    return converted;
}

} // namespace

// Qt Test runs each private slot as a test, in the order declared. A slot whose name ends in _data
// is not a test: it fills the table for the test of the same name, which then runs once per row.
// Both names must match exactly, or the test finds no data for QFETCH.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    void windowIsAFixedGreyDialogWithoutCloseBox();
    void everyTextIsExact_data();
    void everyTextIsExact();
    void listEntriesAreExact_data();
    void listEntriesAreExact();
    void numberingSchemesAreBuiltCharacterForCharacter();
    void pageCaptionsWrapAfterIdeographicSpaces_data();
    void pageCaptionsWrapAfterIdeographicSpaces();
    void loadLeavesTheDesignState();
    void settingsLiveInTheirControls_data();
    void settingsLiveInTheirControls();
    void enablingRulesFollowClicksAndCode_data();
    void enablingRulesFollowClicksAndCode();
    void disabledAndHiddenControlsKeepTheirValues();
    void captionTailsCountAsTheirCheckBox();
    void listPositionsAreNumbersMinusOne();
    void fileAndFolderChoosers_data();
    void fileAndFolderChoosers();
    void colourButtons_data();
    void colourButtons();
    void openFolderButtonsHandOnTheFolder();
    void openFolderFailureIsSaid_data();
    void openFolderFailureIsSaid();
    void openFolderOnADesktopWithoutFileManager();
    void fixedDateChooser_data();
    void fixedDateChooser();
    void clearButtonForgetsThePlugin();
    void setPropAppliesTheDisplaySettings();
    void setPropColoursLabelsForTheBacklight_data();
    void setPropColoursLabelsForTheBacklight();
    void okAppliesHidesAndKeepsValuesAndPage_data();
    void okAppliesHidesAndKeepsValuesAndPage();
    void framesShownWhileClosedAreLaidOutOnOpen();
    void closeAndRejectDoNotHide();
    void pagesAreTidy_data();
    void pagesAreTidy();
};

// Checks the window frame, the fixed size and how pages, page buttons and OK button lie in
// relation to each other.
void TestOptions::windowIsAFixedGreyDialogWithoutCloseBox() {
    Fixture f;
    QCOMPARE(f.dialog.windowTitle(), QStringLiteral("オプション"));
    QCOMPARE(f.dialog.size(), QSize(638, 374));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    QCOMPARE(f.dialog.minimumSize(), f.dialog.maximumSize());
    const Qt::WindowFlags flags = f.dialog.windowFlags();
    // With this hint set, Qt leaves out its default title bar buttons, so the close box and the
    // system menu stay away unless asked for by their own flags.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(f.dialog.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    for (QGroupBox* page : f.dialog.Frame1) {
        QCOMPARE(page->size(), QSize(533, 333));
        // All pages share one rectangle, lying on top of each other; switching pages then moves
        // nothing.
        QCOMPARE(page->geometry(), f.dialog.Frame1[0]->geometry());
    }
    f.dialog.show();
    // A page's geometry is relative to its parent, so its corner is mapped into the dialog's
    // coordinates before it is compared with the OK button and the page buttons.
    const QRect pages(f.dialog.Frame1[0]->mapTo(&f.dialog, QPoint(0, 0)), QSize(533, 333));
    const QRect ok = f.dialog.Command4->geometry();
    QCOMPARE(f.dialog.Command4->text(), QStringLiteral("OK"));
    QVERIFY(ok.top() > pages.bottom());
    // Both sides use QRect::right(), which is left + width - 1, so equality means the right edges
    // are flush.
    QCOMPARE(ok.right(), pages.right());
    QVERIFY(f.dialog.rect().contains(ok));
    for (PageButton* button : f.dialog.Option1) {
        QVERIFY(button->geometry().right() < pages.left());
        QVERIFY(f.dialog.rect().contains(button->geometry()));
    }
}

// One row per control, with the object name also serving as the row's name, so a failure names the
// control at once. The texts are compared character for character, including full-width characters
// and ideographic spaces.
void TestOptions::everyTextIsExact_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* control, const QString& text) {
        QTest::newRow(control) << QString::fromUtf8(control) << text;
    };
    // Page buttons and pages
    row("Option1(0)", u"運賃データと　放送用データ"_qs);
    row("Option1(1)", u"パネルと整理券番号表示"_qs);
    row("Option1(2)", u"デジタル部品と情報用数字"_qs);
    row("Option1(3)", u"停名の設定"_qs);
    row("Option1(4)", u"サウンド"_qs);
    row("Option1(5)", u"　　整理券　　　プレビュー"_qs);
    // For pages 0 and 5 the frame title differs from the button caption above by its ideographic
    // spaces: the button needs them as places to wrap, the title does not.
    row("Frame1(0)", u"運賃データと放送用データ"_qs);
    row("Frame1(1)", u"パネルと整理券番号表示"_qs);
    row("Frame1(2)", u"デジタル部品と情報用数字"_qs);
    row("Frame1(3)", u"停名の設定"_qs);
    row("Frame1(4)", u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"_qs);
    row("Frame1(5)", u"整理券プレビュー"_qs);
    row("Command4", u"OK"_qs);
    // Page 0
    row("lblFareDataFolder", u"運賃データ(*.hy3)のあるフォルダー："_qs);
    row("lblTapeDataFolder", u"放送用データ(*****Tp.csv)のあるフォルダー："_qs);
    row("Command3(0)", u"..."_qs);
    row("Command3(1)", u"..."_qs);
    row("Command10(0)", u"上記運賃データの場所をエクスプローラで開く"_qs);
    row("Command10(1)", u"上記放送用データの場所をエクスプローラで開く"_qs);
    // Page 1
    row("Check1", u"整理券番号自動表示機能を使用"_qs);
    // An empty title is expected: the frame is there, without a caption.
    row("Frame3", QString());
    row("lblTicketNumberColors", u"整理券番号のバックライトカラー(文字色)"_qs);
    row("lblColorOff", u"OFF："_qs);
    row("lblColorOn1", u"ON1："_qs);
    row("lblColorOn2", u"ON2："_qs);
    row("lblTicketNumberScheme", u"整理券番号表示設定"_qs);
    row("Check2", u"数字が1桁の番号は頭に0を付け足す"_qs);
    row("lblNoteUserNumbers",
        u"※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"_qs);
    row("Frame4", u"本体パネル"_qs);
    row("Option3(0)", u"内蔵しているパネルを自動で割り当てる"_qs);
    row("Option3(1)", u"個別に設定する"_qs);
    row("Frame6(0)", u"バックライトOFF時の画像："_qs);
    row("Frame6(1)", u"ON1の画像："_qs);
    row("Frame6(2)", u"ON2の画像："_qs);
    // The Option3 numbers do not run in screen order. The pairs, built-in first and user panel
    // second, are 7 and 6 for the OFF picture, 3 and 2 for ON1, and 4 and 5 for ON2. The settings
    // rows further down rely on the same pairing, so check both places before renumbering.
    row("Option3(7)", u"内蔵"_qs);
    row("Option3(6)", u"ユーザーパネル"_qs);
    row("Option3(3)", u"内蔵"_qs);
    row("Option3(2)", u"ユーザーパネル"_qs);
    row("Option3(4)", u"内蔵"_qs);
    row("Option3(5)", u"ユーザーパネル"_qs);
    row("Command6(0)", u"..."_qs);
    row("Command6(1)", u"..."_qs);
    row("Command6(2)", u"..."_qs);
    row("lblNotePanelSize",
        u"※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"_qs);
    // Page 2
    row("Frame5(0)",
        u"デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"_qs);
    row("lblCellBackColor", u"背景色："_qs);
    row("lblCellUnlitColor", u"未発光時の文字色："_qs);
    row("lblCellLitColor", u"発光時の文字色："_qs);
    row("lblPreview", u"プレビュー"_qs);
    row("Frame5(1)", u"情報用数字の設定"_qs);
    row("Check3(0)", u"停留所の順番（区間・個数）を、"_qs);
    row("lblCellTail0", u"コマ目に表示する。"_qs);
    row("Check3(4)", u"0から数える"_qs);
    row("Check3(1)", u"整理券番号を、"_qs);
    row("lblCellTail1", u"コマ目に表示する。"_qs);
    row("Check3(2)", u"系統番号を、"_qs);
    row("lblCellTail2", u"コマ目に表示する。"_qs);
    row("Check3(3)", u"データの"_qs);
    row("lblDataColumnMiddle", u"列目の値を、"_qs);
    row("lblCellTail3", u"コマ目に表示する。"_qs);
    row("lblNoteInformation",
        u"デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"_qs);
    // Page 3
    row("lblStripBackColor", u"背景色："_qs);
    row("lblStripForeColor", u"文字色："_qs);
    row("lblStripFontMode", u"フォントオプション："_qs);
    row("Check4", u"太字（表示の不具合はサポート対象外）"_qs);
    // Page 4
    row("lblRouteSetSound", u"系統設定時のサウンド："_qs);
    row("lblResetSound", u"リセット時のサウンド："_qs);
    row("Option5(1)", u"送り・戻し時のサウンド..."_qs);
    row("Option5(0)", u"放送前のサウンド..."_qs);
    row("Frame2(1)", u"送り・戻し時のサウンド"_qs);
    row("Frame2(0)",
        u"放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"_qs);
    row("fraStepPlayMode", u"再生方法"_qs);
    row("fraAnnouncePlayMode", u"再生方法"_qs);
    row("Option6(0)", u"同期再生(サウンドが完全に再生された後で運賃切り替え)"_qs);
    row("Option6(1)", u"非同期再生(サウンドを再生しながら運賃切り替え)"_qs);
    row("Option7(0)", u"同期再生(サウンドが完全に再生された後で放送開始)"_qs);
    row("Option7(1)", u"非同期再生(サウンドを再生しながら放送開始)"_qs);
    row("Option2(0)", u"常に右記のサウンドを鳴らす"_qs);
    row("Option2(1)",
        u"運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"_qs);
    row("Option2(2)", u"常に右記のサウンドを鳴らす"_qs);
    row("Option2(3)",
        u"放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは鳴りません）"_qs);
    row("lblStepColumnHead", u"運賃データの"_qs);
    row("lblStepColumnTail", u"列目"_qs);
    row("lblStepColumnData", u"のデータが、"_qs);
    // The numbers 8 to 10 and 4 to 6 in these label names are also the indexes of the sound boxes
    // for StepSound1 to StepSound3 and PreAnnounceSound1 to PreAnnounceSound3.
    row("lblCase8_1", u"「1」の場合"_qs);
    row("lblCase9_2", u"「2」の場合"_qs);
    row("lblCase10_3", u"「3」の場合"_qs);
    row("lblCase4_1", u"「1」の場合"_qs);
    row("lblCase5_2", u"「2」の場合"_qs);
    row("lblCase6_3", u"「3」の場合"_qs);
    // Index 2 is missing on purpose in this list: there is no sound box or button with that
    // number, and a row for it would fail to find its control.
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
        QTest::newRow(qPrintable(QStringLiteral("cmdSelectSound(%1)").arg(i)))
            << QStringLiteral("cmdSelectSound(%1)").arg(i) << u"..."_qs;
    row("lblNoteScroll",
        u"「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"_qs);
    // Page 5
    row("chkUseSeiriPrev", u"整理券プレビュー機能を使用する"_qs);
    row("Frame10", u"整理券プラグイン設定"_qs);
    row("Label2",
        u"整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："_qs);
    row("Command1", u"..."_qs);
    // The button that clears the plugin carries no text, so the expected string is empty.
    row("Command11", QString());
    row("lblPluginProperties", u"上記プラグインのプロパティ："_qs);
    row("lblPluginNotes", u"上記プラグインの特記事項："_qs);
    row("Frame7", u"日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"_qs);
    row("Option4(0)", u"システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"_qs);
    row("Option4(1)", u"システムの日付を使用（系統設定した時点の日付を保持）"_qs);
    row("lblDateMode1Note",
        u"系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更を行いません。"_qs);
    row("Option4(2)", u"右記の日付に固定"_qs);
    row("Command7", u"日付選択..."_qs);
}

void TestOptions::everyTextIsExact() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    Fixture f;
    // Asks for all matches and demands exactly one. A duplicate name would otherwise go unnoticed,
    // and find() would quietly return whichever control comes first.
    const QList<QWidget*> named = f.dialog.findChildren<QWidget*>(control);
    QCOMPARE(named.size(), 1);
    QCOMPARE(shownText(named[0]), text);
}

// Lists of digit cells run from 1 to 40 and lists of data columns from 1 to 150; the font list has
// five fixed entries.
void TestOptions::listEntriesAreExact_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("entries");
    QStringList cells, columns;
    for (int n = 1; n <= 40; ++n)
        cells << QString::number(n);
    for (int n = 1; n <= 150; ++n)
        columns << QString::number(n);
    // Combo4(0) to Combo4(3) choose a cell; Combo4(4), in the same control array, chooses a data
    // column and so gets the longer list. A temporary string is enough for the row name because
    // newRow copies it.
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QStringLiteral("Combo4(%1)").arg(i)))
            << QStringLiteral("Combo4(%1)").arg(i) << cells;
    QTest::newRow("Combo4(4)") << QStringLiteral("Combo4(4)") << columns;
    QTest::newRow("Combo1") << QStringLiteral("Combo1") << columns;
    QTest::newRow("Combo3") << QStringLiteral("Combo3")
                            << QStringList{u"ゴシック体"_qs, u"明朝体"_qs,
                                           u"漢字はゴシック、それ以外は明朝"_qs,
                                           u"漢字は明朝、それ以外はゴシック"_qs,
                                           u"英数字はゴシック、それ以外は明朝"_qs};
}

void TestOptions::listEntriesAreExact() {
    QFETCH(QString, list);
    QFETCH(QStringList, entries);
    Fixture f;
    auto* box = f.find<QComboBox>(list);
    QVERIFY(box);
    // Entries can only be picked, not typed, so the list position fully describes the setting.
    QVERIFY(!box->isEditable());
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    // Compares whole lists, so a missing, extra or swapped entry fails as well as a misspelt one.
    QCOMPARE(shown, entries);
}

// Checks the twelve numbering schemes by text and order; the order matters because the setting
// stores the position. The check with mid(8) skips the eight characters "1,2,3..." of entry 0 and
// spells out the rest by code point, so a full-width space in place of an ordinary one is caught.
void TestOptions::numberingSchemesAreBuiltCharacterForCharacter() {
    Fixture f;
    const QStringList expected{
        u"1,2,3... 40 （既定の表示）"_qs, u"0,1,2... 39"_qs,           u"「なし」、1,2... 39"_qs,
        u"「なし」、2,3... 40"_qs,        u"「無券」、1,2... 39"_qs,   u"「無券」、2,3... 40"_qs,
        u"「券なし」、1,2... 39"_qs,      u"「券なし」、2,3... 40"_qs, u"「券無し」、1,2... 39"_qs,
        u"「券無し」、2,3... 40"_qs,      u"(無地)、1,2... 39"_qs,     u"(無地)、2,3... 40"_qs};
    QComboBox* list = f.dialog.panelPage->Combo2;
    QCOMPARE(list->count(), 12);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(list->itemText(i), expected[i]);
    // One ordinary space before the number, and one before the parenthesis of entry 0.
    QCOMPARE(list->itemText(0).mid(8), QString(QChar(0x20)) + u"40"_qs + QChar(0x20) +
                                           QChar(0xFF08) + u"既定の表示"_qs + QChar(0xFF09));
    // The first scheme is selected right after the dialog is built, without any setter having run.
    QCOMPARE(f.dialog.TicketNumberScheme(), 0);
    // Building the list again gives the same twelve entries, not twenty-four.
    f.dialog.AddComboItem();
    QCOMPARE(list->count(), 12);
    // A QComboBox loses its selection when cleared, so rebuilding has to end with the first entry
    // selected again.
    QCOMPARE(list->currentIndex(), 0);
}

// A line break goes after a run of ideographic spaces that stands between two pieces of text. In
// the page 5 caption the two leading spaces cause no break, while the three in the middle stay on
// the first line and the break follows them. A trailing run adds no empty line.
void TestOptions::pageCaptionsWrapAfterIdeographicSpaces_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("lines");
    QTest::newRow("page 0") << u"運賃データと　放送用データ"_qs
                            << u"運賃データと　\n放送用データ"_qs;
    QTest::newRow("page 5") << u"　　整理券　　　プレビュー"_qs
                            << u"　　整理券　　　\nプレビュー"_qs;
    QTest::newRow("no space") << u"サウンド"_qs << u"サウンド"_qs;
    QTest::newRow("trailing space") << u"停名　"_qs << u"停名　"_qs;
}

// Calls the static function directly, so no dialog or font is needed and the result does not
// depend on the button's width.
void TestOptions::pageCaptionsWrapAfterIdeographicSpaces() {
    QFETCH(QString, caption);
    QFETCH(QString, lines);
    QCOMPARE(PageButton::drawnLines(caption), lines);
}

// Reads a freshly built dialog that has had no setter, click or show(). These values are what a
// setting keeps if nothing else ever writes it.
void TestOptions::loadLeavesTheDesignState() {
    Fixture f;
    frmOption& d = f.dialog;
    QCOMPARE(d.frontPage(), 0);
    QVERIFY(d.Option1[0]->isChecked());
    for (PageButton* button : d.Option1)
        QVERIFY(button->isCheckable());
    // Preview cell: size 0, "123" in the three cell colours of the page.
    M_Degit* preview = d.digitPage->M_Degit1;
    // The preview is fed from the three cell colour buttons, so its colours must equal the design
    // values of CellBackColor, CellUnlitColor and CellLitColor checked below.
    QCOMPARE(preview->DegitSize(), int16_t(0));
    QCOMPARE(preview->Value(), QVariant(123));
    QCOMPARE(preview->BackColor(), 0x00808080u);
    QCOMPARE(preview->BaseForeColor(), 0x00969696u);
    QCOMPARE(preview->DegitForeColor(), 0x0072D2F8u);
    // Lists at their first entry, except the font option, which has none chosen.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(d.digitPage->Combo4[i]->currentIndex(), 0);
    QCOMPARE(d.StepSoundColumn(), 0);
    QCOMPARE(d.TicketNumberScheme(), 0);
    // -1 means no entry chosen. SetProp passes that value on to the strip, as the test of the
    // display settings shows.
    QCOMPARE(d.StripFontMode(), -1);
    // ... and says what the strip draws meanwhile instead of showing an empty box.
    QCOMPARE(d.stripPage->Combo3->placeholderText(), u"未選択（ゴシック体で表示）"_qs);
    // The fixed date starts as today's date, with month and day padded to two digits.
    QCOMPARE(d.TicketFixedDate(), QDate::currentDate().toString(u"yyyy/MM/dd"_qs));
    // Design values.
    QCOMPARE(d.CellBackColor(), 0x00808080u);
    QCOMPARE(d.CellUnlitColor(), 0x00969696u);
    QCOMPARE(d.CellLitColor(), 0x0072D2F8u);
    QCOMPARE(d.StripBackColor(), 0x00808080u);
    QCOMPARE(d.StripForeColor(), 0x0000FFFFu);
    QVERIFY(!d.PanelIndividual() && !d.PanelOffUser() && !d.PanelOn1User() && !d.PanelOn2User());
    QVERIFY(!d.StepSoundSync() && !d.StepSoundByColumn() && !d.PreAnnounceByFlag());
    // The two sync settings start differently: the sound before an announcement is synchronous,
    // the step sound is not.
    QVERIFY(d.PreAnnounceSync());
    QCOMPARE(d.TicketDateMode(), 0);
    QVERIFY(!d.UseTicketPreview() && !d.StripBold() && !d.TicketNumberLeadingZero());
    QVERIFY(d.soundPage->Option5[1]->isChecked());
    // The dialog has not been shown, so isVisible() would be false for both frames. isVisibleTo()
    // tells whether the frame would appear once its page does.
    QVERIFY(d.soundPage->Frame2[1]->isVisibleTo(d.soundPage));
    QVERIFY(!d.soundPage->Frame2[0]->isVisibleTo(d.soundPage));
    QVERIFY(
        std::all_of(d.CustColors.begin(), d.CustColors.end(), [](uint32_t c) { return c == 0; }));
    // The sound controls that exist: every index but 2.
    for (int i = 0; i < 11; ++i) {
        // Both arrays keep a null pointer at index 2, so code that loops over them has to skip
        // that slot.
        QCOMPARE(d.soundPage->txtSelectSound[i] != nullptr, i != 2);
        QCOMPARE(d.soundPage->cmdSelectSound[i] != nullptr, i != 2);
    }
}

// Ties each setting name to the one control that must hold its value. Apart from PreAnnounceSync,
// the values differ from the design state, so a setter that does nothing fails its row.
void TestOptions::settingsLiveInTheirControls_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    // For a pair of option buttons, `control` is the button the true value selects and the
    // second name its partner.
    QTest::addColumn<QString>("partner");
    // The partner is left empty for settings with a single control; the test then skips the check
    // of the opposite button.
    const auto row = [](const char* setting, const char* control, const QVariant& value,
                        const char* partner = "") {
        QTest::newRow(setting) << QString::fromUtf8(setting) << QString::fromUtf8(control) << value
                               << QString::fromUtf8(partner);
    };
    row("FareDataFolder", "Text2(0)", u"/data/運賃"_qs);
    row("TapeDataFolder", "Text2(1)", u"/data/放送"_qs);
    row("AutoTicketNumbers", "Check1", true);
    // Each colour in these rows is different, so a setter wired to the wrong button of the array
    // shows up.
    row("TicketNumberColorOff", "Command5(0)", QVariant::fromValue(0x00123456u));
    row("TicketNumberColorOn1", "Command5(1)", QVariant::fromValue(0x00234567u));
    row("TicketNumberColorOn2", "Command5(2)", QVariant::fromValue(0x00345678u));
    // The highest valid position of the twelve schemes, counted from 0. The rows with 39, 149 and
    // 4 likewise use the last entry of lists with 40, 150 and 5 entries.
    row("TicketNumberScheme", "Combo2", 11);
    row("TicketNumberLeadingZero", "Check2", true);
    row("PanelIndividual", "Option3(1)", true, "Option3(0)");
    row("PanelOffUser", "Option3(6)", true, "Option3(7)");
    row("PanelOffPicture", "txtSelectPanel(0)", u"/p/off.bmp"_qs);
    row("PanelOn1User", "Option3(2)", true, "Option3(3)");
    row("PanelOn1Picture", "txtSelectPanel(1)", u"/p/on1.gif"_qs);
    row("PanelOn2User", "Option3(5)", true, "Option3(4)");
    row("PanelOn2Picture", "txtSelectPanel(2)", u"/p/on2.jpg"_qs);
    row("CellBackColor", "Command8(0)", QVariant::fromValue(0x00010203u));
    row("CellUnlitColor", "Command8(1)", QVariant::fromValue(0x00040506u));
    row("CellLitColor", "Command8(2)", QVariant::fromValue(0x00070809u));
    row("ShowStopOrder", "Check3(0)", true);
    row("StopOrderCell", "Combo4(0)", 39);
    row("StopOrderFromZero", "Check3(4)", true);
    row("ShowTicketNumber", "Check3(1)", true);
    row("TicketNumberCell", "Combo4(1)", 5);
    row("ShowRouteNumber", "Check3(2)", true);
    row("RouteNumberCell", "Combo4(2)", 6);
    row("ShowDataColumn", "Check3(3)", true);
    row("DataColumn", "Combo4(4)", 149);
    row("DataColumnCell", "Combo4(3)", 7);
    row("StripBackColor", "Command9(0)", QVariant::fromValue(0x000A0B0Cu));
    row("StripForeColor", "Command9(1)", QVariant::fromValue(0x000D0E0Fu));
    row("StripFontMode", "Combo3", 4);
    row("StripBold", "Check4", true);
    row("RouteSetSound", "txtSelectSound(0)", u"route.wav"_qs);
    row("ResetSound", "txtSelectSound(1)", u"reset.wav"_qs);
    row("StepSoundSync", "Option6(0)", true, "Option6(1)");
    row("StepSoundByColumn", "Option2(1)", true, "Option2(0)");
    row("StepSound", "txtSelectSound(7)", u"step.wav"_qs);
    row("StepSoundColumn", "Combo1", 149);
    row("StepSound1", "txtSelectSound(8)", u"step1.wav"_qs);
    row("StepSound2", "txtSelectSound(9)", u"step2.mp3"_qs);
    row("StepSound3", "txtSelectSound(10)", u"step3.mid"_qs);
    // The start state is already true here, so it is the later switch to false, with the check of
    // the partner button, that proves the setter works.
    row("PreAnnounceSync", "Option7(0)", true, "Option7(1)");
    row("PreAnnounceByFlag", "Option2(3)", true, "Option2(2)");
    row("PreAnnounceSound", "txtSelectSound(3)", u"pre.wav"_qs);
    row("PreAnnounceSound1", "txtSelectSound(4)", u"pre1.wav"_qs);
    row("PreAnnounceSound2", "txtSelectSound(5)", u"pre2.wav"_qs);
    row("PreAnnounceSound3", "txtSelectSound(6)", u"pre3.wav"_qs);
    row("UseTicketPreview", "chkUseSeiriPrev", true);
    row("TicketPluginFile", "txtSeiriPlgDir", u"/plugins/ticket.4SP"_qs);
    // TicketDateMode has no row: three option buttons share it, while a row describes one control
    // and at most one partner. Its setter is exercised in
    // disabledAndHiddenControlsKeepTheirValues.
    row("TicketFixedDate", "Label10", u"2024/03/01"_qs);
}

// Writes a setting through its setter, then reads it twice, once through the getter and once
// straight from the control. If the getter answered from a separate copy, the second comparison
// would reveal it when the control had not followed.
void TestOptions::settingsLiveInTheirControls() {
    QFETCH(QString, setting);
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(QString, partner);
    Fixture f;
    const auto found = settings().find(setting);
    // find() is used so that an unknown name in a row fails the test instead of adding or throwing
    // something.
    QVERIFY(found != settings().end());
    const SettingAccess& access = found->second;
    QWidget* holder = f.find(control);
    QVERIFY(holder);

    access.set(f.dialog, value);
    // The getter is called a second time only to learn the type the expected value must have.
    QCOMPARE(access.get(f.dialog), typed(value, access.get(f.dialog)));
    QCOMPARE(heldValue(holder), typed(value, heldValue(holder)));
    // For a pair, true must select the holder and release the partner, and false must do the
    // reverse.
    if (!partner.isEmpty()) {
        QWidget* other = f.find(partner);
        QVERIFY(!heldValue(other).toBool());
        // Qt ignores setChecked(false) on the checked button of an exclusive group, so a setter
        // that only passed the flag to its own button would leave it checked. False has to check
        // the partner instead.
        access.set(f.dialog, false);
        QCOMPARE(access.get(f.dialog), QVariant(false));
        QVERIFY(!heldValue(holder).toBool());
        QVERIFY(heldValue(other).toBool());
    }
}

// Seven rules, each run once by mouse and once through the setter, give fourteen rows. Both ways
// must lead to the same state, as the settings can also be changed by code alone.
void TestOptions::enablingRulesFollowClicksAndCode_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("onButton");  // what a user clicks to turn the rule on
    QTest::addColumn<QString>("offButton"); // ... and off again
    QTest::addColumn<QStringList>("dependants");
    QTest::addColumn<bool>("hides"); // the dependants are hidden too while off
    QTest::addColumn<bool>("byClick");
    struct Rule {
        // The key into settings(), used for the setter in the code rows and for the getter in all
        // rows.
        const char* setting;
        // For a check box `on` and `off` name the same control, because each click toggles it. For
        // PanelIndividual they are the two option buttons of the pair.
        const char* on;
        const char* off;
        QStringList dependants;
        // False means the dependants are only greyed out; true means they disappear as well.
        bool hides;
    };
    const Rule rules[] = {
        {"AutoTicketNumbers", "Check1", "Check1", {u"Frame3"_qs}, false},
        {"PanelIndividual",
         "Option3(1)",
         "Option3(0)",
         {u"Frame6(0)"_qs, u"Frame6(1)"_qs, u"Frame6(2)"_qs},
         true},
        {"ShowStopOrder", "Check3(0)", "Check3(0)", {u"Combo4(0)"_qs, u"Check3(4)"_qs}, false},
        {"ShowTicketNumber", "Check3(1)", "Check3(1)", {u"Combo4(1)"_qs}, false},
        {"ShowRouteNumber", "Check3(2)", "Check3(2)", {u"Combo4(2)"_qs}, false},
        {"ShowDataColumn", "Check3(3)", "Check3(3)", {u"Combo4(3)"_qs, u"Combo4(4)"_qs}, false},
        {"UseTicketPreview",
         "chkUseSeiriPrev",
         "chkUseSeiriPrev",
         {u"Frame10"_qs, u"Frame7"_qs},
         true},
    };
    for (const Rule& rule : rules)
        for (bool byClick : {true, false})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 by %2")
                    .arg(QLatin1String(rule.setting), byClick ? u"click"_qs : u"code"_qs)))
                << QString::fromUtf8(rule.setting) << QString::fromUtf8(rule.on)
                << QString::fromUtf8(rule.off) << rule.dependants << rule.hides << byClick;
}

void TestOptions::enablingRulesFollowClicksAndCode() {
    QFETCH(QString, setting);
    QFETCH(QString, onButton);
    QFETCH(QString, offButton);
    QFETCH(QStringList, dependants);
    QFETCH(bool, hides);
    QFETCH(bool, byClick);
    Fixture f;
    const SettingAccess& access = settings().at(setting);
    auto* on = f.find<QAbstractButton>(onButton);
    auto* off = f.find<QAbstractButton>(offButton);
    QVERIFY(on && off);
    // Done in the code rows too, which keeps the two kinds of row alike apart from the way the
    // value changes.
    f.bringForward(on);

    // Expects the dependants enabled exactly while the setting is on. isHidden() reports a
    // widget's own hidden flag, not whether its page is in front. With `hides` true and `active`
    // false it must be true; in the other three combinations it must be false.
    const auto expectDependants = [&](bool active) {
        for (const QString& name : dependants) {
            QWidget* dependant = f.find(name);
            QVERIFY(dependant);
            QVERIFY2(dependant->isEnabled() == active, qPrintable(name));
            QVERIFY2(dependant->isHidden() == (hides && !active), qPrintable(name));
        }
    };
    expectDependants(false); // the design state
    // Going round twice shows that the rule also works after it has been undone. The values have
    // to alternate, starting with true from an unset state: a click on a check box toggles it, so
    // a repeated value would put it out of step.
    for (bool value : {true, false, true, false}) {
        if (byClick)
            userClick(value ? on : off);
        else
            access.set(f.dialog, value);
        QCOMPARE(access.get(f.dialog), QVariant(value));
        expectDependants(value);
    }
}

// Switching a feature off only greys out or hides its controls. What they hold must survive, so
// that switching it on again brings back the earlier choices.
void TestOptions::disabledAndHiddenControlsKeepTheirValues() {
    Fixture f;
    frmOption& d = f.dialog;
    // The master settings are switched on first and the values below them set to something other
    // than the design state, so a reset to defaults would be noticed.
    d.setPanelIndividual(true);
    d.setPanelOn1User(true);
    d.setPanelOn1Picture(u"/p/on1.gif"_qs);
    d.setShowDataColumn(true);
    d.setDataColumn(99);
    d.setAutoTicketNumbers(true);
    d.setTicketNumberScheme(5);
    d.setUseTicketPreview(true);
    d.setTicketDateMode(2);

    // From here the four master settings are off again; the checks that follow read the values
    // while their controls are disabled or hidden.
    d.setPanelIndividual(false);
    d.setShowDataColumn(false);
    d.setAutoTicketNumbers(false);
    d.setUseTicketPreview(false);
    QVERIFY(d.panelPage->Frame6[1]->isHidden());
    QVERIFY(!d.digitPage->Combo4[4]->isEnabled());
    QVERIFY(d.PanelOn1User());
    QCOMPARE(d.PanelOn1Picture(), u"/p/on1.gif"_qs);
    QCOMPARE(d.DataColumn(), 99);
    QCOMPARE(d.TicketNumberScheme(), 5);
    QCOMPARE(d.TicketDateMode(), 2);
    QVERIFY(d.ticketPreviewPage->Option4[2]->isChecked());
    // A user's click inside the panel frame re-applies the rule without changing it.
    f.bringForward(d.panelPage->Option3[0]);
    // The picture frames are hidden while this is off, so it has to be on before the click on a
    // button for one of them.
    d.setPanelIndividual(true);
    // UserButton translates a picture's index into the index of its "user panel" button in
    // Option3, whose numbers do not follow the picture order. Index 2 leads to the button behind
    // PanelOn2User.
    userClick(d.panelPage->Option3[PanelPage::UserButton[2]]);
    QVERIFY(!d.panelPage->Frame6[2]->isHidden());
    QVERIFY(d.PanelOn2User());
    // A date mode outside 0..2 changes nothing.
    d.setTicketDateMode(3);
    // Still the 2 set at the start: an out-of-range mode is dropped, neither clamped nor turned
    // into a default.
    QCOMPARE(d.TicketDateMode(), 2);
}

// The sentence behind a check box is split into labels with a list in between. Clicking such a
// label must act like clicking the check box itself, including the rule that enables the lists.
void TestOptions::captionTailsCountAsTheirCheckBox() {
    Fixture f;
    auto* tail = f.find<QLabel>(u"lblCellTail1"_qs);
    auto* middle = f.find<QLabel>(u"lblDataColumnMiddle"_qs);
    QVERIFY(tail && middle);
    f.bringForward(tail);
    // Aims at the middle of the label. Tail 1 belongs to the ticket number check box, so only that
    // setting is expected to change.
    QTest::mouseClick(tail, Qt::LeftButton);
    QVERIFY(f.dialog.ShowTicketNumber());
    QVERIFY(f.dialog.digitPage->Combo4[1]->isEnabled());
    QTest::mouseClick(middle, Qt::LeftButton);
    QVERIFY(f.dialog.ShowDataColumn());
    // The second click on the same label has to switch the setting off again, so the label toggles
    // and does not merely switch on.
    QTest::mouseClick(middle, Qt::LeftButton);
    QVERIFY(!f.dialog.ShowDataColumn());
    QVERIFY(!f.dialog.digitPage->Combo4[4]->isEnabled());
}

// The lists show numbers from 1, while the settings store positions from 0: entry "1" is stored as
// 0, "40" as 39 and "150" as 149. Code that uses these settings as cell or column numbers has to
// allow for the difference of one.
void TestOptions::listPositionsAreNumbersMinusOne() {
    Fixture f;
    // Picks by the visible text, as a user does. findText gives -1 for an unknown entry, which
    // would clear the selection and make the next comparison fail.
    const auto choose = [](QComboBox* list, const QString& entry) {
        list->setCurrentIndex(list->findText(entry));
    };
    choose(f.dialog.digitPage->Combo4[0], u"1"_qs);
    QCOMPARE(f.dialog.StopOrderCell(), 0);
    choose(f.dialog.digitPage->Combo4[3], u"40"_qs);
    QCOMPARE(f.dialog.DataColumnCell(), 39);
    choose(f.dialog.digitPage->Combo4[4], u"150"_qs);
    QCOMPARE(f.dialog.DataColumn(), 149);
    choose(f.dialog.soundPage->Combo1, u"150"_qs);
    QCOMPARE(f.dialog.StepSoundColumn(), 149);
}

// Pairs each "..." button with the text box its answer must land in. Folder rows leave filter and
// title empty because the folder chooser takes only a prompt.
void TestOptions::fileAndFolderChoosers_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("title");
    // Label and pattern alternate; the order of the pairs is part of what is checked, as the whole
    // string is compared.
    const QString soundFilter =
        nul({u"Waveサウンド(*.wav)"_qs, u"*.wav"_qs, u"MP3サウンド(*.mp3)"_qs, u"*.mp3"_qs,
             u"MIDIシーケンス(*.mid)"_qs, u"*.mid"_qs});
    const QString pictureFilter = nul({u"ビットマップ(*.bmp)"_qs, u"*.bmp"_qs, u"GIF画像(*.gif)"_qs,
                                       u"*.gif"_qs, u"JPEG画像(*.jpg)"_qs, u"*.jpg"_qs});
    for (int i = 0; i < 2; ++i)
        QTest::newRow(qPrintable(QStringLiteral("Command3(%1)").arg(i)))
            << QStringLiteral("Command3(%1)").arg(i) << QStringLiteral("Text2(%1)").arg(i) << true
            << QString() << QString();
    for (int i = 0; i < 3; ++i)
        QTest::newRow(qPrintable(QStringLiteral("Command6(%1)").arg(i)))
            << QStringLiteral("Command6(%1)").arg(i) << QStringLiteral("txtSelectPanel(%1)").arg(i)
            << false << pictureFilter << u"パネル画像の選択"_qs;
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
        QTest::newRow(qPrintable(QStringLiteral("cmdSelectSound(%1)").arg(i)))
            << QStringLiteral("cmdSelectSound(%1)").arg(i)
            << QStringLiteral("txtSelectSound(%1)").arg(i) << false << soundFilter
            << u"サウンドの選択"_qs;
}

// Clicks the same button twice, first with no answer scripted, which counts as cancelled, then
// with one. The recorded calls are checked at the end for both clicks together, hence the lists of
// two.
void TestOptions::fileAndFolderChoosers() {
    QFETCH(QString, button);
    QFETCH(QString, target);
    QFETCH(bool, folder);
    QFETCH(QString, filter);
    QFETCH(QString, title);
    Fixture f;
    auto* chooser = f.find<QAbstractButton>(button);
    auto* text = f.find<QLineEdit>(target);
    QVERIFY(chooser && text);
    // The panel picture buttons need the individual panels switched on, because their frames are
    // hidden and disabled otherwise.
    if (button.startsWith(u"Command6"_qs))
        f.dialog.setPanelIndividual(true);
    f.bringForward(chooser);
    // A known text that is neither empty nor the later answer, so that both a wrongly cleared box
    // and a wrongly filled one can be seen.
    text->setText(u"/before/選択前"_qs);

    // Cancelled: nothing changes.
    userClick(chooser);
    QCOMPARE(text->text(), u"/before/選択前"_qs);
    // Chosen: the answer lands in the text box.
    const QString answer = u"/chosen/選んだ"_qs;
    // Both answers are set because the row decides which chooser is called; the checks below make
    // sure the other one was not.
    f.script.fileAnswer = answer;
    f.script.folderAnswer = answer;
    userClick(chooser);
    QCOMPARE(text->text(), answer);

    // The dialog itself must be the owner both times, not the page or the button that was clicked.
    QCOMPARE(f.companion.owners, (QList<QWidget*>{&f.dialog, &f.dialog}));
    if (folder) {
        QCOMPARE(f.script.folderPrompts, QStringList(2, u"フォルダーを選択してください"_qs));
        QVERIFY(f.script.fileFilters.isEmpty());
    } else {
        QCOMPARE(f.script.fileFilters, QStringList(2, filter));
        QCOMPARE(f.script.fileTitles, QStringList(2, title));
        QCOMPARE(f.companion.fileFlags, (QList<int32_t>{0, 0}));
        // The chooser starts with an empty path even though the text box already holds one.
        QCOMPARE(f.companion.fileStartTexts, QStringList(2, QString()));
        QVERIFY(f.script.folderPrompts.isEmpty());
    }
}

// Only the three cell colours of Command8 feed the preview digit. The ticket number colours of
// Command5 and the strip colours of Command9 must leave it alone.
void TestOptions::colourButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("previewFollows");
    for (int i = 0; i < 3; ++i)
        QTest::newRow(qPrintable(QStringLiteral("Command5(%1)").arg(i)))
            << QStringLiteral("Command5(%1)").arg(i) << false;
    for (int i = 0; i < 3; ++i)
        QTest::newRow(qPrintable(QStringLiteral("Command8(%1)").arg(i)))
            << QStringLiteral("Command8(%1)").arg(i) << true;
    for (int i = 0; i < 2; ++i)
        QTest::newRow(qPrintable(QStringLiteral("Command9(%1)").arg(i)))
            << QStringLiteral("Command9(%1)").arg(i) << false;
}

// Runs one cancelled and one accepted colour choice and watches both the button and the preview
// digit.
void TestOptions::colourButtons() {
    QFETCH(QString, button);
    QFETCH(bool, previewFollows);
    Fixture f;
    // Enables Frame3 before any click, since controls in a disabled frame do not react to the
    // mouse.
    f.dialog.setAutoTicketNumbers(true);
    auto* colour = f.find<ColorButton>(button);
    QVERIFY(colour);
    f.bringForward(colour);
    colour->setColor(0x00112233);
    M_Degit* preview = f.dialog.digitPage->M_Degit1;
    // True only if all three preview colours match the three buttons. The preview's background is
    // set to 0x00FEFEFE afterwards, so this turns true only when a click makes the dialog redraw
    // it.
    const auto previewShowsButtons = [&] {
        const auto& cells = f.dialog.digitPage->Command8;
        return preview->BackColor() == cells[0]->color() &&
               preview->BaseForeColor() == cells[1]->color() &&
               preview->DegitForeColor() == cells[2]->color();
    };
    // Something other than the buttons' colours, so that a redraw shows.
    preview->setBackColor(0x00FEFEFE);

    // Cancelled: the colour stays; the preview is redrawn from the unchanged buttons.
    userClick(colour);
    QCOMPARE(colour->color(), 0x00112233u);
    // For Command8 even a cancelled choice redraws the preview, so the match is restored. For the
    // other buttons the background stays 0x00FEFEFE and the match must remain false.
    QCOMPARE(previewShowsButtons(), previewFollows);
    // Chosen: the colour lands in the button.
    f.script.colorAnswer = 1;
    f.script.chosenColor = 0x00445566;
    userClick(colour);
    QCOMPARE(colour->color(), 0x00445566u);
    QCOMPARE(previewShowsButtons(), previewFollows);

    QCOMPARE(f.script.colorCalls, 2);
    // Both calls start from 0x00112233: the first was cancelled, so the button still held that
    // colour at the second click.
    QCOMPARE(f.companion.startColors, (QList<uint32_t>{0x00112233, 0x00112233}));
    QCOMPARE(f.companion.owners, (QList<QWidget*>{&f.dialog, &f.dialog}));
    // Compares addresses: every call must get the dialog's own table, so that custom colours carry
    // over from one choice to the next.
    QCOMPARE(f.companion.colorTables,
             (QList<CustomColorTable*>{&f.dialog.CustColors, &f.dialog.CustColors}));
    // The value the recording companion wrote during the call has to be found in the dialog
    // afterwards, which would fail if the dialog passed a temporary table.
    QCOMPARE(f.dialog.CustColors[16], 0x00ABCDEFu);
}

// Replaces the opener by one that records the folder and reports success; in that case no message
// may appear.
void TestOptions::openFolderButtonsHandOnTheFolder() {
    Fixture f;
    QStringList opened;
    f.dialog.setFolderOpener([&](const QString& folder) {
        opened << folder;
        return true;
    });
    f.dialog.setFareDataFolder(u"/data/運賃"_qs);
    f.dialog.setTapeDataFolder(u"/data/放送"_qs);
    f.bringForward(f.dialog.dataFolderPage);
    // The second button is clicked first, so buttons wired to the wrong folder would show up as a
    // wrong order in the list.
    userClick(f.dialog.dataFolderPage->Command10[1]);
    userClick(f.dialog.dataFolderPage->Command10[0]);
    QCOMPARE(opened, (QStringList{u"/data/放送"_qs, u"/data/運賃"_qs}));
    QVERIFY(f.messages.shown().isEmpty());
}

// Two failures with different texts: a folder that could not be opened, where the text names it,
// and an empty box, where the text says that no folder was given.
void TestOptions::openFolderFailureIsSaid_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("text");
    QTest::newRow("fare data, no file manager")
        << 0 << u"/data/運賃"_qs
        << u"フォルダー「/data/運賃」をファイルマネージャーで開けませんでした。\r\n"
           "フォルダーがあるか、ファイルマネージャーが入っているかを確かめてください。"_qs;
    QTest::newRow("announcements, no file manager")
        << 1 << u"/data/放送"_qs
        << u"フォルダー「/data/放送」をファイルマネージャーで開けませんでした。\r\n"
           "フォルダーがあるか、ファイルマネージャーが入っているかを確かめてください。"_qs;
    QTest::newRow("no folder given") << 0 << QString() << u"フォルダーが指定されていません。"_qs;
}

void TestOptions::openFolderFailureIsSaid() {
    QFETCH(int, button);
    QFETCH(QString, folder);
    QFETCH(QString, text);
    Fixture f;
    QStringList handedOn;
    // False is the opener's sign of failure, and the dialog has to turn it into a message.
    f.dialog.setFolderOpener([&](const QString& asked) {
        handedOn << asked;
        return false;
    });
    // Written straight into the text box, so that one index from the row selects both the box and
    // its button.
    f.dialog.dataFolderPage->Text2[button]->setText(folder);
    f.bringForward(f.dialog.dataFolderPage);
    userClick(f.dialog.dataFolderPage->Command10[button]);
    // Also holds for the empty row: the opener is asked once even without a folder, and the dialog
    // picks the wording after the refusal.
    QCOMPARE(handedOn, QStringList{folder});
    // Checked before the first element is read, and it also rules out a second message for the
    // same click.
    QCOMPARE(f.messages.shown().size(), 1);
    const Message& said = f.messages.shown()[0];
    QCOMPARE(said.title, u"フォルダーを開く"_qs);
    QCOMPARE(said.text, text);
    QCOMPARE(said.icon, MsgIcon::Exclamation);
    QCOMPARE(said.buttons, MsgButtons::Ok);
}

// The headless platform the tests run on takes no file manager requests, as a desktop without
// one: the real opener is refused there and the dialog says so.
void TestOptions::openFolderOnADesktopWithoutFileManager() {
    // No opener is installed in this test, so the click goes through the one the dialog has by
    // default.
    Fixture f;
    // A folder that really exists, removed again at the end of the test. The refusal therefore
    // cannot come from a missing path.
    const QTemporaryDir folder;
    f.dialog.setFareDataFolder(folder.path());
    f.bringForward(f.dialog.dataFolderPage);
    userClick(f.dialog.dataFolderPage->Command10[0]);
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown()[0].text,
             u"フォルダー「%1」をファイルマネージャーで開けませんでした。\r\n"
             "フォルダーがあるか、ファイルマネージャーが入っているかを確かめてください。"_qs.arg(
                 folder.path()));
}

// The cancelled row carries a date too, 2030/5/5, to show that the dialog ignores the record
// unless the answer says a date was chosen; the earlier 1999/12/31 must stay. The March row checks
// the padding: month 3 and day 1 become "03" and "01".
void TestOptions::fixedDateChooser_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cancelled") << 0 << 2030 << 5 << 5 << u"1999/12/31"_qs;
    QTest::newRow("first of March") << 1 << 2024 << 3 << 1 << u"2024/03/01"_qs;
    QTest::newRow("two-digit month and day") << 1 << 2025 << 12 << 31 << u"2025/12/31"_qs;
}

void TestOptions::fixedDateChooser() {
    QFETCH(int, answer);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, shown);
    Fixture f;
    // Frame10 and Frame7 are hidden and disabled while the ticket preview is off, so it is
    // switched on before the click.
    f.dialog.setUseTicketPreview(true);
    f.dialog.setTicketFixedDate(u"1999/12/31"_qs);
    f.script.dateAnswer = answer;
    f.script.chosenDate.year = uint16_t(year);
    f.script.chosenDate.month = uint16_t(month);
    // The same in every row, whatever the date; the text shown is made up of year, month and day
    // only.
    f.script.chosenDate.dayOfWeek = 5;
    f.script.chosenDate.day = uint16_t(day);
    f.bringForward(f.dialog.ticketPreviewPage->Command7);
    userClick(f.dialog.ticketPreviewPage->Command7);
    QCOMPARE(f.dialog.TicketFixedDate(), shown);
    QCOMPARE(f.script.dateCalls, 1);
    QCOMPARE(f.companion.owners, QList<QWidget*>{&f.dialog});
    // The chooser starts from an empty record, not from the current fixed date.
    const DateRecord handedIn = f.companion.datesHandedIn.value(0);
    // Compares the raw bytes, so every field of the record is covered without naming any. The
    // count of calls checked above guards against an empty list, for which value(0) would return a
    // default record.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&handedIn), sizeof handedIn),
             QByteArray(sizeof(DateRecord), '\0'));
}

// The clear button empties the path and the two fields that describe the plugin, but leaves the
// preview itself switched on.
void TestOptions::clearButtonForgetsThePlugin() {
    Fixture f;
    TicketPreviewPage* page = f.dialog.ticketPreviewPage;
    f.dialog.setUseTicketPreview(true);
    f.dialog.setTicketPluginFile(u"/plugins/ticket.4SP"_qs);
    // Filled by hand, so the test needs no real plugin; without some content the checks for
    // emptiness would prove nothing.
    page->List1->addItems({u"日付の印字 ---> 可能"_qs, u"社名切り替え:---> 不可"_qs});
    page->txtPlginComment->setPlainText(u"特記事項"_qs);
    f.bringForward(page->Command11);
    userClick(page->Command11);
    QCOMPARE(f.dialog.TicketPluginFile(), QString());
    QCOMPARE(page->List1->count(), 0);
    QCOMPARE(page->txtPlginComment->toPlainText(), QString());
    QVERIFY(f.dialog.UseTicketPreview());
    // Read-only stops typing, not code, which is why the notes can still be filled and cleared.
    // The grey background matches the dialog's own colour.
    QVERIFY(page->txtPlginComment->isReadOnly());
    QCOMPARE(page->txtPlginComment->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
}

// SetProp carries the dialog's values over to the board. It is called three times, with defaults,
// with everything changed and with some of it changed back, to show that each setting works in
// both directions.
void TestOptions::setPropAppliesTheDisplaySettings() {
    Fixture f;
    frmOption& d = f.dialog;
    Form1& board = f.app.board();

    // Defaults: the strip gets no font option (-1) and no bold.
    d.setAutoTicketNumbers(true);
    d.SetProp();
    QCOMPARE(board.ChimeiCtl->FontMode(), int16_t(-1));
    QVERIFY(!board.ChimeiCtl->FontBold());
    // The labels that carry ticket numbers are 1 to 40; index 0 exists too but is not one of them
    // and stays hidden, as the last line checks.
    for (int k = 1; k <= 40; ++k)
        QVERIFY(!board.lblSeiriNum[k]->isHidden());
    // Label texts use full-width digits, and scheme 0 gives label k the number k.
    QCOMPARE(board.lblSeiriNum[1]->text(), u"１"_qs);
    QCOMPARE(board.lblSeiriNum[40]->text(), u"４０"_qs);

    d.setAutoTicketNumbers(false);
    // Scheme 3 puts the "none" text on the first label and counts from 2 after it. Label 2
    // therefore shows 2, which the leading zero option turns into the full-width "０２".
    d.setTicketNumberScheme(3);
    d.setTicketNumberLeadingZero(true);
    d.setCellBackColor(0x00101010);
    d.setCellUnlitColor(0x00202020);
    d.setCellLitColor(0x00303030);
    d.setStripBackColor(0x00404040);
    d.setStripForeColor(0x00505050);
    d.setStripFontMode(2);
    d.setStripBold(true);
    d.SetProp();
    // The texts are checked right after this although the labels are hidden: SetProp updates them
    // even while the automatic numbers are off.
    for (int k = 1; k <= 40; ++k)
        QVERIFY(board.lblSeiriNum[k]->isHidden());
    QCOMPARE(board.lblSeiriNum[1]->text(), u"な し"_qs);
    QCOMPARE(board.lblSeiriNum[2]->text(), u"０２"_qs);
    // Collects the digit cells from index 1, leaving out element 0, and adds those of the clock,
    // because both groups must take on the same three colours.
    std::vector<M_Degit*> cells(board.Degit.begin() + 1, board.Degit.end());
    cells.insert(cells.end(), board.TimeDegit.begin(), board.TimeDegit.end());
    for (M_Degit* cell : cells) {
        QCOMPARE(cell->BackColor(), 0x00101010u);
        QCOMPARE(cell->BaseForeColor(), 0x00202020u);
        QCOMPARE(cell->DegitForeColor(), 0x00303030u);
    }
    QCOMPARE(board.ChimeiCtl->BackColor(), 0x00404040u);
    QCOMPARE(board.ChimeiCtl->ForeColor(), 0x00505050u);
    QCOMPARE(board.ChimeiCtl->FontMode(), int16_t(2));
    QVERIFY(board.ChimeiCtl->FontBold());
    QVERIFY(f.messages.shown().isEmpty());

    // Only two settings are changed back, which shows that SetProp also shows hidden labels again
    // and takes bold off.
    d.setAutoTicketNumbers(true);
    d.setStripBold(false);
    d.SetProp();
    QVERIFY(!board.lblSeiriNum[17]->isHidden());
    QVERIFY(!board.ChimeiCtl->FontBold());
    QVERIFY(board.lblSeiriNum[0]->isHidden());
}

// Each backlight state has a label colour of its own, and the three differ, so picking the wrong
// one cannot pass.
void TestOptions::setPropColoursLabelsForTheBacklight_data() {
    QTest::addColumn<int>("backlight");
    QTest::addColumn<uint32_t>("colour");
    QTest::newRow("OFF") << 0 << 0x00FFFFFFu;
    QTest::newRow("ON1") << 1 << 0x00C0FFC0u;
    QTest::newRow("ON2") << 2 << 0x0080C0FFu;
}

void TestOptions::setPropColoursLabelsForTheBacklight() {
    QFETCH(int, backlight);
    QFETCH(uint32_t, colour);
    Fixture f;
    f.dialog.setTicketNumberColorOff(0x00FFFFFF);
    f.dialog.setTicketNumberColorOn1(0x00C0FFC0);
    f.dialog.setTicketNumberColorOn2(0x0080C0FF);
    // This Option4 belongs to the control panel and selects the backlight state; it is not the
    // array of the same name on the ticket preview page. SetProp has to run afterwards, since it
    // picks the colour by the current state.
    f.app.panel().Option4[backlight]->setChecked(true);
    f.dialog.SetProp();
    // Colours are stored with red in the lowest byte, then green, then blue. 0x0080C0FF thus means
    // red 0xFF, green 0xC0 and blue 0x80; the ON2 row would fail if red and blue were swapped,
    // while the other two rows are symmetrical.
    const QColor expected(int(colour & 0xFF), int((colour >> 8) & 0xFF), int(colour >> 16));
    for (int k = 1; k <= 40; ++k)
        QCOMPARE(f.app.board().lblSeiriNum[k]->palette().color(QPalette::WindowText), expected);
}

using Closing = std::function<void(frmOption&)>;
// Makes the function type known to Qt's meta-type system, for use as a test data column. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Closing)

void TestOptions::okAppliesHidesAndKeepsValuesAndPage_data() {
    // Each row holds a way to close the dialog as a function, so that one test body can check that
    // all of them have the same effect.
    QTest::addColumn<Closing>("close");
    QTest::newRow("OK clicked") << Closing([](frmOption& d) { userClick(d.Command4); });
    // A plain QDialog rejects on Escape; here the key has to do the same as the OK button.
    QTest::newRow("Escape") << Closing([](frmOption& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    QTest::newRow("Escape in the page's list") << Closing([](frmOption& d) {
        // With the focus in a list the key reaches that list first, so this row checks that the
        // list does not keep it from the dialog.
        d.stripPage->Combo3->setFocus();
        QTest::keyClick(d.stripPage->Combo3, Qt::Key_Escape);
    });
}

// Closing applies the settings and merely hides the dialog. The same object is shown again later,
// so values and front page must be as the user left them.
void TestOptions::okAppliesHidesAndKeepsValuesAndPage() {
    QFETCH(Closing, close);
    Fixture f;
    frmOption& d = f.dialog;
    d.show();
    // Waits until the window is really on screen, since the key and focus rows need an active
    // window system state and not just a show() call.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    userClick(d.Option1[3]);
    QCOMPARE(d.frontPage(), 3);
    QVERIFY(d.Frame1[3]->isVisible());
    d.setStripBold(true);
    d.setFareDataFolder(u"/data"_qs);
    close(d);
    QVERIFY(!d.isVisible());
    // Accepted is required for the Escape rows as well, which tells this close from an ordinary
    // QDialog reject.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(f.app.board().ChimeiCtl->FontBold()); // SetProp ran
    QVERIFY(d.StripBold());
    QCOMPARE(d.FareDataFolder(), u"/data"_qs);
    // Showing the dialog again must not go back to page 0.
    d.show();
    QCOMPARE(d.frontPage(), 3);
    QVERIFY(d.Option1[3]->isChecked());
    QVERIFY(d.Frame1[3]->isVisible());
    QVERIFY(!d.Frame1[0]->isVisible());
    // The sound page's buttons switch its sub-pages.
    userClick(d.Option1[4]);
    userClick(d.soundPage->Option5[0]);
    QVERIFY(d.soundPage->Frame2[0]->isVisible());
    QVERIFY(!d.soundPage->Frame2[1]->isVisible());
    QVERIFY(!d.soundPage->Option5[1]->isChecked());
}

// Every control's place inside the frames a setting shows, the dialog open at their page.
QList<QRect> framePlaces(Fixture& f, const QList<QWidget*>& frames) {
    // The first frame decides which page comes to the front, so the list must not be empty and its
    // frames must share a page.
    f.bringForward(frames.front());
    // Layout changes are posted as events; without delivering them the rectangles could still be
    // the ones from before the frame was shown.
    QCoreApplication::sendPostedEvents();
    QList<QRect> places;
    // Each frame comes first, followed by everything inside it. Two dialogs built the same way
    // give the same order, so the lists can be compared entry by entry.
    for (QWidget* frame : frames) {
        places << frame->geometry();
        for (const QWidget* part : frame->findChildren<QWidget*>())
            places << part->geometry();
    }
    return places;
}

// Compares two dialogs with the same setting: in one it is switched on before the dialog is first
// shown, in the other while its page is already in front. Frames that were hidden until then must
// end up with the same geometry either way.
void TestOptions::framesShownWhileClosedAreLaidOutOnOpen() {
    // Both arguments after the name are functions taking a dialog, because each fixture has
    // widgets of its own and pointers from one would be useless in the other.
    const auto check = [](const char* what, auto setOn, auto frames) {
        Fixture closed;
        setOn(closed.dialog); // as a loaded settings file does, before the dialog ever opens
        Fixture open;
        // Shows the second dialog at the right page before the setting changes; this order is the
        // whole difference between the two.
        open.bringForward(frames(open.dialog).front());
        setOn(open.dialog);
        const QList<QRect> laidOutAtOnce = framePlaces(open, frames(open.dialog));
        QCOMPARE(framePlaces(closed, frames(closed.dialog)), laidOutAtOnce);
        // Guards against two equally empty results: there must be more than four rectangles, and
        // the first control inside the first frame must have a width.
        QVERIFY2(laidOutAtOnce.size() > 4 && laidOutAtOnce[1].width() > 0, what);
    };
    check(
        "ticket preview", [](frmOption& d) { d.setUseTicketPreview(true); },
        [](frmOption& d) {
            return QList<QWidget*>{d.ticketPreviewPage->Frame10, d.ticketPreviewPage->Frame7};
        });
    check(
        "panel pictures", [](frmOption& d) { d.setPanelIndividual(true); },
        [](frmOption& d) {
            return QList<QWidget*>{d.panelPage->Frame6[0], d.panelPage->Frame6[1],
                                   d.panelPage->Frame6[2]};
        });
}

// Without a close box, a close request from the window manager or code leaves it open.
void TestOptions::closeAndRejectDoNotHide() {
    Fixture f;
    f.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
    // close() returns false when the widget refuses the close event, so both the return value and
    // the visible state are checked.
    QVERIFY(!f.dialog.close());
    QVERIFY(f.dialog.isVisible());
    // reject() must not hide the dialog either. Escape still closes it, but with the accepted
    // result, as the test of the closing ways checks.
    f.dialog.reject();
    QVERIFY(f.dialog.isVisible());
}

// A sub-page of -1 means no sub-page button is clicked. Page 4 starts with sub-page 1 in front, so
// one extra row is enough to cover sub-page 0.
void TestOptions::pagesAreTidy_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("subPage");
    for (int page = 0; page < 6; ++page)
        QTest::newRow(qPrintable(QStringLiteral("page %1").arg(page))) << page << -1;
    QTest::newRow("page 4, sounds before an announcement") << 4 << 0;
}

// Every control of the page lies inside its frame, has room for its text and overlaps no
// other control, with everything shown that can be shown.
void TestOptions::pagesAreTidy() {
    QFETCH(int, page);
    QFETCH(int, subPage);
    Fixture f;
    // Brings out the frames that are hidden by default, so that their controls are measured too.
    f.dialog.setPanelIndividual(true);
    f.dialog.setUseTicketPreview(true);
    f.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
    f.dialog.Option1[page]->click();
    if (subPage >= 0)
        f.dialog.soundPage->Option5[subPage]->click();
    // Lets the layouts settle after the page change before any geometry is read.
    QApplication::processEvents();
    QGroupBox* frame = f.dialog.Frame1[page];

    QList<QWidget*> controls;
    for (QWidget* widget : frame->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        // Nameless widgets and those whose names begin with "qt_" are internal parts of Qt's own
        // controls, which may overlap by design. isVisibleTo leaves out the sub-page that is not
        // in front.
        if (!name.isEmpty() && !name.startsWith(u"qt_"_qs) && widget->isVisibleTo(frame))
            controls << widget;
    }
    // Keeps the test from passing on a page where the filter above let nothing through.
    QVERIFY(controls.size() > 5);
    const QFontMetrics metrics(f.dialog.font());
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        // A widget's geometry is given in its parent's coordinates, so it is compared with the
        // parent's own rectangle, which starts at 0, 0.
        QVERIFY2(control->parentWidget()->rect().contains(control->geometry()), qPrintable(name));
        const QSize size = control->size();
        // The order of the branches matters: wrapping labels and WrapRadioButton are measured by
        // the height their text needs at the given width, and have to be picked out before the
        // general branch, which expects the text on one line. PageButton is exempt from the push
        // button check because its caption may be drawn on several lines.
        if (auto* group = qobject_cast<QGroupBox*>(control))
            QVERIFY2(metrics.horizontalAdvance(group->title()) + 12 <= size.width(),
                     qPrintable(name));
        else if (auto* label = qobject_cast<QLabel*>(control); label && label->wordWrap())
            QVERIFY2(size.height() >= label->heightForWidth(size.width()), qPrintable(name));
        else if (auto* wrapping = qobject_cast<WrapRadioButton*>(control))
            QVERIFY2(size.height() >= wrapping->heightForWidth(size.width()), qPrintable(name));
        else if (qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control) ||
                 qobject_cast<QRadioButton*>(control))
            QVERIFY2(size.width() >= control->sizeHint().width() &&
                         size.height() >= control->sizeHint().height() - 2,
                     qPrintable(QStringLiteral("%1 %2x%3 < %4x%5")
                                    .arg(name)
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(control->sizeHint().width())
                                    .arg(control->sizeHint().height())));
        else if (auto* button = qobject_cast<QPushButton*>(control);
                 button && !qobject_cast<PageButton*>(control))
            QVERIFY2(metrics.horizontalAdvance(button->text()) + 6 <= size.width() &&
                         metrics.height() <= size.height(),
                     qPrintable(name));
        // Only controls with the same parent are compared, as rectangles from different parents
        // use different coordinates. A frame and its contents are therefore never reported as
        // overlapping.
        for (QWidget* other : controls)
            if (other != control && other->parentWidget() == control->parentWidget())
                QVERIFY2(!control->geometry().intersects(other->geometry()),
                         qPrintable(name + u" / "_qs + other->objectName()));
    }
    // Box 8 belongs to the step sounds and box 4 to the sounds before an announcement; equal x
    // positions keep the column in place when the user switches between them.
    if (subPage == 0) {
        // Both sub-pages' sounds stand in one column.
        QCOMPARE(f.dialog.soundPage->txtSelectSound[8]->x(),
                 f.dialog.soundPage->txtSelectSound[4]->x());
    }
}

QTEST_MAIN(TestOptions)
#include "test_options.moc"
