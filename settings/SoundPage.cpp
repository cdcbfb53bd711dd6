/*
 * Builds the options page for the sounds: two fixed rows for setting a route and for a reset, and
 * below them a stack with one sub-page for stepping and one for announcements. Two page buttons
 * choose the sub-page through Option5_Click. Both sub-pages are put together by the same helpers,
 * which store the widgets in member arrays by index. Those indexes, passed as plain numbers, tie a
 * row to its setting, so they must stay distinct across the whole page.
 */
#include "SoundPage.h"

#include "OptionParts.h"
#include "PageButton.h"
#include "WrapRadioButton.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace OptionParts;

namespace {

// Columns of the sub-pages' grids: the column list's words, the "「n」の場合" labels, the sound,
// its chooser. The flag rows of both sub-pages stand at the same place.
constexpr int LeadColumn = 0;
constexpr int CaseColumn = 1;
constexpr int LeadWidth = 215;
constexpr int CaseWidth = 72;
constexpr int SubPageButtonWidth = 150;

} // namespace

SoundPage::SoundPage(QWidget* parent)
    : QGroupBox(
          QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"),
          parent) {
    setObjectName(indexed("Frame1", 4));
    QVBoxLayout* page = column(this);

    QGridLayout* fixedRows = grid();
    // Sound indexes on this page: 0 route set, 1 reset, 3 announcement always, 4 to 6 announcement
    // by flag, 7 step always, 8 to 10 step by column. No row uses 2.
    addSoundRow(fixedRows, 0, 0, QStringLiteral("lblRouteSetSound"),
                QStringLiteral("系統設定時のサウンド："), 0);
    addSoundRow(fixedRows, 1, 0, QStringLiteral("lblResetSound"),
                QStringLiteral("リセット時のサウンド："), 1);
    Option5[1] = new PageButton(QStringLiteral("送り・戻し時のサウンド..."), this);
    Option5[0] = new PageButton(QStringLiteral("放送前のサウンド..."), this);
    auto* subPageChoice = new QButtonGroup(this);
    // Counting down puts button 1 (stepping) in row 0 and button 0 (announcements) in row 1, in
    // column 4 to the right of the sound rows.
    for (int i = 1; i >= 0; --i) {
        Option5[i]->setObjectName(indexed("Option5", i));
        Option5[i]->setFixedSize(SubPageButtonWidth, 20);
        subPageChoice->addButton(Option5[i]);
        fixedRows->addWidget(Option5[i], 1 - i, 4);
        // A switch toggles both buttons; the one being released reports false and is ignored, so
        // the sub-page changes once.
        connect(Option5[i], &QAbstractButton::toggled, this, [this, i](bool on) {
            if (on)
                Option5_Click(i);
        });
    }
    fixedRows->setColumnMinimumWidth(3, 6);
    page->addLayout(fixedRows);

    subPages_ = new QStackedWidget(this);
    subPages_->addWidget(createAnnounceFrame());
    subPages_->addWidget(createStepFrame());
    page->addWidget(subPages_);
    page->addWidget(
        note(this, QStringLiteral("lblNoteScroll"),
             QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することが"
                            "ありますので、あらかじめご了承ください。")));
    page->addStretch();
    // Checking the button fires the toggled signal, which brings the stepping sub-page to the
    // front. This has to come after both frames are in the stack, as Option5_Click reads Frame2
    // and subPages_.
    Option5[1]->setChecked(true);
}

void SoundPage::Option5_Click(int index) {
    subPages_->setCurrentWidget(Frame2[index]);
}

void SoundPage::addSoundRow(QGridLayout* layout, int row, int column, const QString& labelName,
                            const QString& caption, int sound) {
    // A grid not yet added to another layout has no parent widget, as with the fixed rows, and its
    // parts then belong to the page itself. The sub-pages add their grid to the frame's layout
    // first, so their parts belong to the frame.
    QWidget* owner = layout->parentWidget() ? layout->parentWidget() : this;
    txtSelectSound[sound] = textBox(owner, indexed("txtSelectSound", sound));
    cmdSelectSound[sound] = chooserButton(owner, indexed("cmdSelectSound", sound));
    // With an empty caption no label is made and the first column stays free for something else,
    // as addAlwaysRow needs.
    if (!caption.isEmpty())
        layout->addWidget(label(owner, labelName, caption), row, column);
    layout->addWidget(txtSelectSound[sound], row, column + 1);
    layout->addWidget(cmdSelectSound[sound], row, column + 2);
}

// The array is taken by reference, so the caller's member (Option6 or Option7) receives the
// buttons: 0 waits for the sound to end, 1 plays it alongside.
QGroupBox* SoundPage::createPlayModeFrame(QWidget* parent, const QString& name,
                                          std::array<QRadioButton*, 2>& buttons,
                                          const char* buttonName, const QString& syncCaption,
                                          const QString& asyncCaption) {
    QGroupBox* box = frame(parent, name, QStringLiteral("再生方法"));
    QVBoxLayout* layout = column(box);
    layout->setContentsMargins(6, 2, 6, 3);
    layout->setSpacing(1);
    buttons[0] = new QRadioButton(syncCaption, box);
    buttons[1] = new QRadioButton(asyncCaption, box);
    auto* pair = new QButtonGroup(box);
    for (int i = 0; i < 2; ++i) {
        buttons[i]->setObjectName(indexed(buttonName, i));
        pair->addButton(buttons[i]);
        layout->addWidget(buttons[i]);
    }
    return box;
}

// Stores the button in Option2 but puts it in no group; the caller must add it to one. Long
// captions ask for the wrapping kind, since a plain radio button keeps its caption on one line.
QRadioButton* SoundPage::createChoice(QWidget* parent, int index, const QString& caption,
                                      bool wraps) {
    QRadioButton* button =
        wraps ? new WrapRadioButton(caption, parent) : new QRadioButton(caption, parent);
    button->setObjectName(indexed("Option2", index));
    Option2[index] = button;
    return button;
}

// The layout must already hang under the sub-page's frame, because its parent widget becomes the
// button's parent. The button spans columns 0 and 1, and the sound row, started at column 1
// without a caption, puts its text box in column 2 and its chooser in column 3.
void SoundPage::addAlwaysRow(QGridLayout* layout, int choice, const QString& caption, int sound) {
    layout->addWidget(createChoice(layout->parentWidget(), choice, caption, false), 0, LeadColumn,
                      1, 2);
    addSoundRow(layout, 0, CaseColumn, QString(), QString(), sound);
}

void SoundPage::addFlagRows(QGridLayout* layout, int firstSound, int firstRow, int column) {
    const std::array<QString, 3> captions{QStringLiteral("「1」の場合"),
                                          QStringLiteral("「2」の場合"),
                                          QStringLiteral("「3」の場合")};
    // Case n + 1 uses sound firstSound + n. With firstSound 8 and firstRow 2, the case for "3" is
    // sound 10 in row 4, and its label is named lblCase10_3.
    for (int n = 0; n < 3; ++n)
        addSoundRow(layout, firstRow + n, column,
                    QStringLiteral("lblCase%1_%2").arg(firstSound + n).arg(n + 1), captions[n],
                    firstSound + n);
}

QGroupBox* SoundPage::createStepFrame() {
    QGroupBox* box = frame(this, indexed("Frame2", 1), QStringLiteral("送り・戻し時のサウンド"));
    Frame2[1] = box;
    QVBoxLayout* layout = column(box);
    layout->addWidget(
        createPlayModeFrame(box, QStringLiteral("fraStepPlayMode"), Option6, "Option6",
                            QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
                            QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)")));
    QGridLayout* sounds = grid();
    // Added before any row is made, so that parentWidget() in the helpers finds the frame.
    layout->addLayout(sounds);
    auto* choice = new QButtonGroup(box);
    addAlwaysRow(sounds, 0, QStringLiteral("常に右記のサウンドを鳴らす"), 7);
    sounds->addWidget(
        createChoice(box, 1,
                     QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、"
                                    "以下の指定したサウンドを鳴らす（指定した列のデータの"
                                    "内容が1～3以外の場合はサウンドは鳴りません）"),
                     true),
        1, 0, 1, 4);
    // Option2 serves both sub-pages, 0 and 1 here, 2 and 3 for announcements. A group for each
    // pair lets both sub-pages hold a choice at the same time.
    choice->addButton(Option2[0]);
    choice->addButton(Option2[1]);

    // "運賃データの" [column] "列目" / "のデータが、" then the three cases beside them.
    Combo1 = list(box, QStringLiteral("Combo1"));
    QHBoxLayout* columnWords = row();
    columnWords->addSpacing(18);
    columnWords->addWidget(
        label(box, QStringLiteral("lblStepColumnHead"), QStringLiteral("運賃データの")));
    columnWords->addWidget(Combo1);
    columnWords->addWidget(label(box, QStringLiteral("lblStepColumnTail"), QStringLiteral("列目")));
    columnWords->addStretch();
    columnWords->addSpacing(12);
    sounds->addLayout(columnWords, 2, LeadColumn);
    QHBoxLayout* dataWords = row();
    dataWords->addSpacing(18);
    dataWords->addWidget(
        label(box, QStringLiteral("lblStepColumnData"), QStringLiteral("のデータが、")));
    dataWords->addStretch();
    sounds->addLayout(dataWords, 3, LeadColumn);
    // Rows 2 to 4 of the case columns; the first two stand beside the column words and the data
    // words placed in the lead column.
    addFlagRows(sounds, 8, 2, CaseColumn);
    sounds->setColumnMinimumWidth(LeadColumn, LeadWidth);
    sounds->setColumnMinimumWidth(CaseColumn, CaseWidth);
    // The text box column takes the spare width, while the lead and case columns keep to their
    // minimum widths unless their content needs more.
    sounds->setColumnStretch(CaseColumn + 1, 1);

    // Starts as SoundInfo does: stepping plays alongside the fare change and always uses the one
    // sound.
    Option6[1]->setChecked(true);
    Option2[0]->setChecked(true);
    return box;
}

QGroupBox* SoundPage::createAnnounceFrame() {
    QGroupBox* box = frame(this, indexed("Frame2", 0),
                           QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は"
                                          "以下の設定は意味を持ちません。"));
    Frame2[0] = box;
    QVBoxLayout* layout = column(box);
    layout->addWidget(
        createPlayModeFrame(box, QStringLiteral("fraAnnouncePlayMode"), Option7, "Option7",
                            QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
                            QStringLiteral("非同期再生(サウンドを再生しながら放送開始)")));
    QGridLayout* sounds = grid();
    layout->addLayout(sounds);
    auto* choice = new QButtonGroup(box);
    addAlwaysRow(sounds, 2, QStringLiteral("常に右記のサウンドを鳴らす"), 3);
    sounds->addWidget(
        createChoice(box, 3,
                     QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、"
                                    "以下の指定したサウンドを鳴らす（フラグの内容が1～3"
                                    "以外の場合はサウンドは鳴りません）"),
                     true),
        1, 0, 1, 4);
    choice->addButton(Option2[2]);
    choice->addButton(Option2[3]);
    addFlagRows(sounds, 4, 2, CaseColumn);
    sounds->setColumnMinimumWidth(LeadColumn, LeadWidth);
    sounds->setColumnMinimumWidth(CaseColumn, CaseWidth);
    sounds->setColumnStretch(CaseColumn + 1, 1);

    // Unlike stepping, announcements start with the synchronous mode, matching PreAnnounceSync =
    // -1 in SoundInfo, so the sound ends before the announcement begins.
    Option7[0]->setChecked(true);
    Option2[2]->setChecked(true);
    return box;
}
