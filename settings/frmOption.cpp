/*
 * Builds the six-page options dialog and turns clicks into changes of its controls, which hold the
 * settings themselves. Construction makes the widgets first, then connects their signals, then
 * fills lists and start values. Choosers for folders, files, colours and dates run through the
 * companion with the dialog as owner, and a cancelled choice leaves the control's old value in
 * place. OK and Escape both end in Command4_Click, which applies the display settings through the
 * option store and then hides the dialog.
 */
#include "frmOption.h"

#include "TaskbarHint.h"

#include "ColorButton.h"
#include "ColorRef.h"
#include "DataFolderPage.h"
#include "DigitPage.h"
#include "FareDisplayApp.h"
#include "FileSystem.h"
#include "Form1.h"
#include "M_Degit.h"
#include "MessageService.h"
#include "OptionParts.h"
#include "PageButton.h"
#include "PanelPage.h"
#include "SoundPage.h"
#include "StripPage.h"
#include "TicketPreviewPage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

constexpr QColor DialogGrey{0xC0, 0xC0, 0xC0};
constexpr QColor DisabledText{0x80, 0x80, 0x80};
constexpr int PageButtonLeft = 6;
constexpr int PageButtonWidth = 88;
constexpr int PageButtonHeight = 44;
constexpr int PageButtonGap = 4;
constexpr int FrameLeft = 100;
constexpr int FrameTop = 4;
constexpr QSize OkSize{88, 26};

// The dialog's texts in "ＭＳ Ｐゴシック" 9 pt, or the font that stands in for it here.
QFont dialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPointSize(9);
    return font;
}

// Joins the texts into one string in which a NUL ends each text and one more NUL ends the list:
// {"A", "*.a"} becomes A, NUL, *.a, NUL, NUL. An empty list gives a single NUL.
QString nulSeparated(const QStringList& texts) {
    QString joined;
    for (const QString& text : texts)
        joined += text + QChar(0);
    return joined + QChar(0);
}

} // namespace

// The window flags ask for a title bar but no close box. The three calls depend on their order:
// connectHandlers dereferences the pages that buildWindow creates, and Form_Load checks a page
// button whose signal should already be connected.
frmOption::frmOption(FareDisplayApp& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), app_(app),
      folderOpener_(&FileSystem::openFolderInFileManager) {
    buildWindow();
    connectHandlers();
    Form_Load();
}

// The pages and page buttons are Qt children, deleted through their parents, so the raw pointers
// to them own nothing.
frmOption::~frmOption() = default;

void frmOption::buildWindow() {
    setWindowTitle(QStringLiteral("オプション"));
    setFixedSize(DialogWidth, DialogHeight);
    setFont(dialogFont());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, DialogGrey);
    grey.setColor(QPalette::Button, DialogGrey);
    // Disabled texts stay legible on the grey face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, DisabledText);
    setPalette(grey);
    setAutoFillBackground(true);

    pages_ = new QStackedWidget(this);
    pages_->setGeometry(FrameLeft, FrameTop, OptionParts::PageWidth, OptionParts::PageHeight);
    dataFolderPage = new DataFolderPage(pages_);
    panelPage = new PanelPage(pages_);
    digitPage = new DigitPage(app_.companion(), pages_);
    stripPage = new StripPage(pages_);
    soundPage = new SoundPage(pages_);
    ticketPreviewPage = new TicketPreviewPage(pages_);
    // This order is the page number everywhere: the stack receives the pages in it, Option1[i]
    // brings Frame1[i] to the front, and frontPage() returns the stack's index. Moving a page
    // means moving its caption too.
    Frame1 = {dataFolderPage, panelPage, digitPage, stripPage, soundPage, ticketPreviewPage};
    for (QGroupBox* page : Frame1) {
        page->setFixedSize(OptionParts::PageWidth, OptionParts::PageHeight);
        pages_->addWidget(page);
    }

    // The ideographic spaces set the line breaks. In the last caption the two leading ones only
    // indent, since no text precedes them, while the run of three after the first word starts the
    // second line.
    const std::array<QString, 6> captions{QStringLiteral("運賃データと　放送用データ"),
                                          QStringLiteral("パネルと整理券番号表示"),
                                          QStringLiteral("デジタル部品と情報用数字"),
                                          QStringLiteral("停名の設定"),
                                          QStringLiteral("サウンド"),
                                          QStringLiteral("　　整理券　　　プレビュー")};
    // The group is exclusive by default, so checking one page button unchecks the previous one.
    auto* pageChoice = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        Option1[i] = new PageButton(captions[i], this);
        Option1[i]->setObjectName(OptionParts::indexed("Option1", i));
        // The tops step by 48 pixels from 8, so the sixth button starts at 248 and ends at 292,
        // within the dialog's height of 374.
        Option1[i]->setGeometry(PageButtonLeft,
                                FrameTop + 4 + i * (PageButtonHeight + PageButtonGap),
                                PageButtonWidth, PageButtonHeight);
        pageChoice->addButton(Option1[i]);
    }

    Command4 = OptionParts::button(this, QStringLiteral("Command4"), QStringLiteral("OK"));
    Command4->setGeometry(FrameLeft + OptionParts::PageWidth - OkSize.width(),
                          DialogHeight - OkSize.height() - 5, OkSize.width(), OkSize.height());
}

void frmOption::connectHandlers() {
    // The signal is toggled, not clicked, so that checking a button from code changes the page as
    // well. A change of page fires it twice, once for the button going off, which is why only the
    // "on" case acts.
    for (int i = 0; i < 6; ++i)
        connect(Option1[i], &QAbstractButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    for (int i = 0; i < 2; ++i) {
        connect(dataFolderPage->Command3[i], &QPushButton::clicked, this,
                [this, i] { Command3_Click(i); });
        connect(dataFolderPage->Command10[i], &QPushButton::clicked, this,
                [this, i] { Command10_Click(i); });
    }
    for (int i = 0; i < 3; ++i)
        connect(panelPage->Command6[i], &QPushButton::clicked, this,
                [this, i] { Command6_Click(i); });
    // Index 2 has no chooser, so the null test is needed before connecting.
    for (int i = 0; i < int(soundPage->cmdSelectSound.size()); ++i)
        if (QPushButton* chooser = soundPage->cmdSelectSound[i])
            connect(chooser, &QPushButton::clicked, this, [this, i] { cmdSelectSound_Click(i); });

    // The colour buttons of three pages share one handler. Each lambda captures its button's
    // pointer by value, so the temporary list may go when this function returns.
    std::vector<ColorButton*> colorButtons(panelPage->Command5.begin(), panelPage->Command5.end());
    colorButtons.insert(colorButtons.end(), digitPage->Command8.begin(), digitPage->Command8.end());
    colorButtons.insert(colorButtons.end(), stripPage->Command9.begin(), stripPage->Command9.end());
    for (ColorButton* button : colorButtons)
        connect(button, &QPushButton::clicked, this, [this, button] { GetBtnColor(button); });

    connect(ticketPreviewPage->Command11, &QPushButton::clicked, ticketPreviewPage,
            &TicketPreviewPage::Command11_Click);
    connect(ticketPreviewPage->Command1, &QPushButton::clicked, this, &frmOption::Command1_Click);
    connect(ticketPreviewPage->Command7, &QPushButton::clicked, this, &frmOption::Command7_Click);
    connect(Command4, &QPushButton::clicked, this, &frmOption::Command4_Click);
}

void frmOption::Form_Load() {
    M_Degit* preview = digitPage->M_Degit1;
    preview->setDegitSize(0);
    preview->setValue(123);
    digitPage->updatePreview();

    QStringList cells;
    for (int n = 1; n <= 40; ++n)
        cells << QString::number(n);
    // The first four lists choose a cell, the fifth a data column, hence the different lengths. A
    // list index is one less than the number shown: index 0 is cell 1.
    for (int i = 0; i < 4; ++i) {
        digitPage->Combo4[i]->addItems(cells);
        digitPage->Combo4[i]->setCurrentIndex(0);
    }
    QStringList columns;
    for (int n = 1; n <= 150; ++n)
        columns << QString::number(n);
    for (QComboBox* list : {soundPage->Combo1, digitPage->Combo4[4]}) {
        list->addItems(columns);
        list->setCurrentIndex(0);
    }
    AddComboItem();
    ticketPreviewPage->Label10->setText(
        QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    // Checked last, this fires the toggled handler and brings page 0 to the front with its lists
    // already filled.
    Option1[0]->setChecked(true);
}

// Each scheme's last number makes forty labels in all: 0 to 39, or one fixed text followed by 1 to
// 39 or by 2 to 40. The scheme is set and read as an index into this list, so reordering the rows
// changes what an index selects.
void frmOption::AddComboItem() {
    struct Scheme {
        const char16_t* fixed;
        int last;
    };
    static constexpr Scheme schemes[] = {
        {u"1,2,3...", 40},           {u"0,1,2...", 39},           {u"「なし」、1,2...", 39},
        {u"「なし」、2,3...", 40},   {u"「無券」、1,2...", 39},   {u"「無券」、2,3...", 40},
        {u"「券なし」、1,2...", 39}, {u"「券なし」、2,3...", 40}, {u"「券無し」、1,2...", 39},
        {u"「券無し」、2,3...", 40}, {u"(無地)、1,2...", 39},     {u"(無地)、2,3...", 40},
    };
    QComboBox* list = panelPage->Combo2;
    // Clearing first keeps a second call from doubling the entries, and makes the count 0 for the
    // first scheme, which alone gets the default mark.
    list->clear();
    for (const Scheme& scheme : schemes) {
        QString entry = QString::fromUtf16(scheme.fixed) + u' ' + QString::number(scheme.last);
        if (list->count() == 0)
            entry += QStringLiteral(" （既定の表示）");
        list->addItem(entry);
    }
    list->setCurrentIndex(0);
}

void frmOption::SetProp() {
    app_.optionStore().SetProp();
}

QString frmOption::GetPathString() {
    return app_.companion().Qv3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

// The chooser starts from the button's colour and hands the result back in the same variable,
// which is stored only on a nonzero return. The custom colours go along, so every button offers
// the same set.
void frmOption::GetBtnColor(ColorButton* button) {
    uint32_t color = button->color();
    if (app_.companion().Qv3ChooseColor(this, color, CustColors) != 0)
        button->setColor(color);
    // Only the cell colours show in the preview digit, so other buttons skip the update. It runs
    // after a cancel too.
    const auto& cellColors = digitPage->Command8;
    if (std::find(cellColors.begin(), cellColors.end(), button) != cellColors.end())
        digitPage->updatePreview();
}

int frmOption::frontPage() const {
    return pages_->currentIndex();
}

// Changes only the page in front. A direct call leaves the checked page button as it was, so code
// that wants both should check the button.
void frmOption::Option1_Click(int index) {
    pages_->setCurrentWidget(Frame1[index]);
}

void frmOption::Command3_Click(int index) {
    const QString folder = GetPathString();
    if (!folder.isEmpty())
        dataFolderPage->Text2[index]->setText(folder);
}

void frmOption::Command10_Click(int index) {
    const QString folder = dataFolderPage->Text2[index]->text();
    // An empty opener ends the handler silently and must be tested first, since calling an empty
    // std::function throws. An empty folder still goes to the opener, and gets its own message
    // only if that returns false.
    if (!folderOpener_ || folderOpener_(folder))
        return;
    // Said, not ignored: without a file manager the button would seem to do nothing.
    const QString text =
        folder.isEmpty()
            ? QStringLiteral("フォルダーが指定されていません。")
            : QStringLiteral("フォルダー「%1」をファイルマネージャーで開けませんでした。\r\n"
                             "フォルダーがあるか、ファイルマネージャーが入っているかを"
                             "確かめてください。")
                  .arg(folder);
    app_.messages().show(
        this, {QStringLiteral("フォルダーを開く"), text, MsgIcon::Exclamation, MsgButtons::Ok});
}

// The filters are pairs of a caption and its pattern, so the list needs an even number of entries.
QString frmOption::chooseFile(const QStringList& filterPairs, const QString& title) {
    return app_.companion().Qv3FileDlg(this, 0, nulSeparated(filterPairs), QString(), title);
}

void frmOption::Command6_Click(int index) {
    const QString path = chooseFile({QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"),
                                     QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif"),
                                     QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")},
                                    QStringLiteral("パネル画像の選択"));
    if (!path.isEmpty())
        panelPage->txtSelectPanel[index]->setText(path);
}

void frmOption::cmdSelectSound_Click(int index) {
    const QString path =
        chooseFile({QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                    QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3"),
                    QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")},
                   QStringLiteral("サウンドの選択"));
    if (!path.isEmpty())
        soundPage->txtSelectSound[index]->setText(path);
}

void frmOption::Command7_Click() {
    DateRecord date{};
    if (app_.companion().Call_dlg111(this, date) == 0)
        return;
    // Month and day are padded to two digits to match the format set at load: year 2024, month 3,
    // day 5 gives "2024/03/05".
    ticketPreviewPage->Label10->setText(QStringLiteral("%1/%2/%3")
                                            .arg(date.year)
                                            .arg(date.month, 2, 10, QLatin1Char('0'))
                                            .arg(date.day, 2, 10, QLatin1Char('0')));
}

// The settings are applied before the dialog hides. The controls live on and keep their values for
// the next opening.
void frmOption::Command4_Click() {
    SetProp();
    accept();
}

void frmOption::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Escape with reject(), which does nothing here, so the key is caught
    // first. Other keys keep their usual dialog behaviour.
    if (event->matches(QKeySequence::Cancel)) {
        Command4_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The base class is not called, so a close request from the window system ends here with the
// dialog still open.
void frmOption::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void frmOption::showEvent(QShowEvent* event) {
    // Kept with the window that opened it (the panel sets itself), else the board, and off the
    // task bar.
    QWindow* board = app_.board().windowHandle();
    // Either native window may not exist yet, and a parent set earlier by the opener must not be
    // replaced.
    if (windowHandle() && board && !windowHandle()->transientParent())
        windowHandle()->setTransientParent(board);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // need no new hint.
    if (!event->spontaneous())
        TaskbarHint::skipTaskbar(this);
    QDialog::showEvent(event);
}
