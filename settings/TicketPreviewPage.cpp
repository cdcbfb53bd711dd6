/*
 * Builds the options page for the ticket preview: a check box on top and, below it, one frame for
 * the plug-in and one for the date. The check box governs both frames through applyPreviewRule,
 * which runs once at construction and again at each toggle. Both frames have to exist before the
 * rule runs, since it goes through their pointers. The page can empty the plug-in's fields itself,
 * while frmOption connects the clear button, opens the date chooser and fills in the first date.
 */
#include "TicketPreviewPage.h"

#include "OptionParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace OptionParts;

namespace {

// The clear button's small cross, drawn rather than taken from a symbol font.
QIcon crossIcon() {
    QPixmap pixmap(9, 9);
    // A new pixmap holds undefined pixels, so it is made transparent before the strokes are drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1.6));
    painter.drawLine(QPointF(1, 1), QPointF(8, 8));
    painter.drawLine(QPointF(8, 1), QPointF(1, 8));
    return QIcon(pixmap);
}

// sizePolicy() returns a copy, so the change counts only once it is set back. With the flag set, a
// hidden frame still takes up its room in the layout, and the widgets below it do not move up.
void keepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

TicketPreviewPage::TicketPreviewPage(QWidget* parent)
    : QGroupBox(QStringLiteral("整理券プレビュー"), parent) {
    setObjectName(indexed("Frame1", 5));
    QVBoxLayout* page = column(this);
    chkUseSeiriPrev = new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), this);
    chkUseSeiriPrev->setObjectName(QStringLiteral("chkUseSeiriPrev"));
    page->addWidget(chkUseSeiriPrev);
    page->addWidget(createPluginFrame());
    page->addWidget(createDateFrame());
    page->addStretch();

    // toggled comes only with a change, so the direct call brings the frames in line with the
    // box's starting state.
    connect(chkUseSeiriPrev, &QCheckBox::toggled, this, &TicketPreviewPage::applyPreviewRule);
    applyPreviewRule();
}

QGroupBox* TicketPreviewPage::createPluginFrame() {
    Frame10 = frame(this, QStringLiteral("Frame10"), QStringLiteral("整理券プラグイン設定"));
    keepPlaceWhenHidden(Frame10);
    QGridLayout* layout = grid(Frame10);
    Label2 =
        label(Frame10, QStringLiteral("Label2"),
              QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れない"
                             "でください）："));
    layout->addWidget(Label2, 0, 0, 1, 2);
    txtSeiriPlgDir = textBox(Frame10, QStringLiteral("txtSeiriPlgDir"));
    Command1 = chooserButton(Frame10, QStringLiteral("Command1"));
    Command11 = button(Frame10, QStringLiteral("Command11"), QString());
    Command11->setIcon(crossIcon());
    Command11->setFixedSize(20, 20);
    QHBoxLayout* pathRow = row();
    pathRow->addWidget(txtSeiriPlgDir);
    pathRow->addWidget(Command1);
    pathRow->addWidget(Command11);
    layout->addLayout(pathRow, 1, 0, 1, 2);

    layout->addWidget(label(Frame10, QStringLiteral("lblPluginProperties"),
                            QStringLiteral("上記プラグインのプロパティ：")),
                      2, 0);
    layout->addWidget(label(Frame10, QStringLiteral("lblPluginNotes"),
                            QStringLiteral("上記プラグインの特記事項：")),
                      2, 1);
    List1 = new QListWidget(Frame10);
    List1->setObjectName(QStringLiteral("List1"));
    txtPlginComment = new QPlainTextEdit(Frame10);
    txtPlginComment->setObjectName(QStringLiteral("txtPlginComment"));
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = txtPlginComment->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtPlginComment->setPalette(grey);
    // The casts give the list one element type; without them the two pointer types differ and the
    // loop does not compile.
    for (QWidget* box : {static_cast<QWidget*>(List1), static_cast<QWidget*>(txtPlginComment)})
        box->setFixedHeight(66);
    layout->addWidget(List1, 3, 0);
    layout->addWidget(txtPlginComment, 3, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return Frame10;
}

QGroupBox* TicketPreviewPage::createDateFrame() {
    Frame7 = frame(
        this, QStringLiteral("Frame7"),
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"));
    keepPlaceWhenHidden(Frame7);
    QVBoxLayout* layout = column(Frame7);
    layout->setSpacing(2);
    const std::array<QString, 3> captions{
        QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"),
        QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"),
        QStringLiteral("右記の日付に固定")};
    // The group lets only one of the three modes be checked at a time. It does not own the
    // buttons, which belong to Frame7.
    auto* modes = new QButtonGroup(Frame7);
    for (int i = 0; i < 3; ++i) {
        Option4[i] = new QRadioButton(captions[i], Frame7);
        Option4[i]->setObjectName(indexed("Option4", i));
        modes->addButton(Option4[i]);
    }
    layout->addWidget(Option4[0]);
    layout->addWidget(Option4[1]);
    QLabel* explanation =
        note(Frame7, QStringLiteral("lblDateMode1Note"),
             QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回"
                            "系統設定するまで整理券の日付変更を行いません。"));
    explanation->setContentsMargins(20, 0, 0, 0);
    layout->addWidget(explanation);

    // Stays empty here; frmOption::Form_Load writes today's date into it, and Command7_Click a
    // chosen one.
    Label10 = label(Frame7, QStringLiteral("Label10"), QString());
    Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label10->setFixedSize(90, 20);
    Command7 = button(Frame7, QStringLiteral("Command7"), QStringLiteral("日付選択..."));
    Command7->setFixedHeight(22);
    QHBoxLayout* fixedRow = row();
    fixedRow->addWidget(Option4[2]);
    fixedRow->addSpacing(8);
    fixedRow->addWidget(Label10);
    fixedRow->addWidget(Command7);
    fixedRow->addStretch();
    layout->addLayout(fixedRow);
    // One mode has to be checked from the start, as the group clears a choice only when another
    // takes its place.
    Option4[0]->setChecked(true);
    return Frame7;
}

void TicketPreviewPage::applyPreviewRule() {
    const bool on = chkUseSeiriPrev->isChecked();
    for (QGroupBox* box : {Frame10, Frame7})
        showDependentFrame(box, on);
}

// Empties the path together with the list and the notes that describe it, so that no details of a
// former plug-in stay behind. The check box and the date keep their values.
void TicketPreviewPage::Command11_Click() {
    txtSeiriPlgDir->clear();
    List1->clear();
    txtPlginComment->clear();
}
