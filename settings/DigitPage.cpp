/*
 * Builds the page for the digit cells' colours and for the information numbers, each with a check
 * box and the list of the cell it goes to. The constructor creates both frames, then connects the
 * check boxes to the rule that enables or disables what depends on them. The colour buttons hold
 * the chosen colours, and the preview cell takes them over only when updatePreview is called.
 */
#include "DigitPage.h"

#include "CaptionTail.h"
#include "ColorButton.h"
#include "M_Degit.h"
#include "OptionParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace OptionParts;

namespace {

const QString CellTail = QStringLiteral("コマ目に表示する。");

} // namespace

DigitPage::DigitPage(Companion& companion, QWidget* parent)
    : QGroupBox(QStringLiteral("デジタル部品と情報用数字"), parent) {
    setObjectName(indexed("Frame1", 2));
    QVBoxLayout* page = column(this);
    page->addWidget(createColorFrame(companion));
    page->addWidget(createInformationFrame());
    page->addStretch();

    // Check3[4] is left out because nothing depends on it; it is itself governed by Check3[0].
    for (int i = 0; i < 4; ++i)
        connect(Check3[i], &QCheckBox::toggled, this, &DigitPage::applyRules);
    // toggled comes only with a change, so the starting state is applied here. The information
    // frame must exist by now, since the rules reach into all its check boxes and lists.
    applyRules();
}

QGroupBox* DigitPage::createColorFrame(Companion& companion) {
    Frame5[0] = frame(
        this, indexed("Frame5", 0),
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"));
    QGridLayout* layout = grid(Frame5[0]);
    layout->setContentsMargins(8, 6, 8, 8);
    const std::array<QString, 3> captions{QStringLiteral("背景色："),
                                          QStringLiteral("未発光時の文字色："),
                                          QStringLiteral("発光時の文字色：")};
    const std::array<QString, 3> labelNames{QStringLiteral("lblCellBackColor"),
                                            QStringLiteral("lblCellUnlitColor"),
                                            QStringLiteral("lblCellLitColor")};
    // The order is blue, green, red: 0x0072D2F8 is red F8, green D2, blue 72.
    const std::array<uint32_t, 3> designColors{0x00808080, 0x00969696, 0x0072D2F8};
    for (int i = 0; i < 3; ++i) {
        Command8[i] = new ColorButton(Frame5[0]);
        Command8[i]->setObjectName(indexed("Command8", i));
        Command8[i]->setColor(designColors[i]);
        layout->addWidget(label(Frame5[0], labelNames[i], captions[i]), i, 0,
                          Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(Command8[i], i, 1);
    }
    layout->setColumnMinimumWidth(2, 40);
    layout->addWidget(label(Frame5[0], QStringLiteral("lblPreview"), QStringLiteral("プレビュー")),
                      0, 3, Qt::AlignLeft | Qt::AlignBottom);
    // The cell sizes itself from its digit size and count; a holder keeps its place in the grid.
    auto* holder = new QWidget(Frame5[0]);
    holder->setObjectName(QStringLiteral("M_Degit1Place"));
    M_Degit1 = new M_Degit(companion, holder);
    M_Degit1->setObjectName(QStringLiteral("M_Degit1"));
    // The width is that of one position times the digit count: four positions 20 wide would need
    // 80. It is worked out once, here, and does not follow a later change of the cell's size.
    holder->setFixedSize(M_Degit::positionSize(0).width() * M_Degit1->Keta(),
                         M_Degit::positionSize(0).height());
    layout->addWidget(holder, 1, 3, Qt::AlignLeft | Qt::AlignVCenter);
    layout->setColumnStretch(4, 1);
    return Frame5[0];
}

QGroupBox* DigitPage::createInformationFrame() {
    // Has to be set before the rows are added, because addInformationRow takes its parent widget
    // from Frame5[1].
    Frame5[1] = frame(this, indexed("Frame5", 1), QStringLiteral("情報用数字の設定"));
    QVBoxLayout* layout = column(Frame5[1]);
    layout->setSpacing(4);
    QHBoxLayout* stopOrder =
        addInformationRow(layout, 0, QStringLiteral("停留所の順番（区間・個数）を、"), 0);
    Check3[4] = new QCheckBox(QStringLiteral("0から数える"), Frame5[1]);
    Check3[4]->setObjectName(indexed("Check3", 4));
    // The row ends with a stretch, so count() - 1 is the place just before it. With check box,
    // list, tail and stretch the count is 4 and the gap goes in at 3; then the count is 5 and the
    // check box goes in at 4, still left of the stretch.
    stopOrder->insertSpacing(stopOrder->count() - 1, 16);
    stopOrder->insertWidget(stopOrder->count() - 1, Check3[4]);
    addInformationRow(layout, 1, QStringLiteral("整理券番号を、"), 1);
    addInformationRow(layout, 2, QStringLiteral("系統番号を、"), 2);

    // "データの" [column] "列目の値を、" [cell] "コマ目に表示する。"
    Check3[3] = new QCheckBox(QStringLiteral("データの"), Frame5[1]);
    Check3[3]->setObjectName(indexed("Check3", 3));
    // List 4 is created before list 3 because it stands further left: Qt's default tab order
    // follows the order of creation.
    Combo4[4] = list(Frame5[1], indexed("Combo4", 4));
    Combo4[3] = list(Frame5[1], indexed("Combo4", 3));
    // Both pieces of caption belong to Check3[3], so a click on either one toggles the same box.
    auto* middle = new CaptionTail(QStringLiteral("列目の値を、"), Check3[3], Frame5[1]);
    middle->setObjectName(QStringLiteral("lblDataColumnMiddle"));
    auto* tail = new CaptionTail(CellTail, Check3[3], Frame5[1]);
    tail->setObjectName(QStringLiteral("lblCellTail3"));
    QHBoxLayout* columnRow = row();
    columnRow->addWidget(Check3[3]);
    columnRow->addWidget(Combo4[4]);
    columnRow->addWidget(middle);
    columnRow->addWidget(Combo4[3]);
    columnRow->addWidget(tail);
    columnRow->addStretch();
    layout->addLayout(columnRow);

    layout->addSpacing(4);
    layout->addWidget(
        note(Frame5[1], QStringLiteral("lblNoteInformation"),
             QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリック"
                            "して設定してください。また、これら情報用数字は運賃の表示より"
                            "も優先されます。")));
    return Frame5[1];
}

QHBoxLayout* DigitPage::addInformationRow(QVBoxLayout* layout, int index, const QString& head,
                                          int cellList) {
    QWidget* owner = Frame5[1];
    Check3[index] = new QCheckBox(head, owner);
    Check3[index]->setObjectName(indexed("Check3", index));
    Combo4[cellList] = list(owner, indexed("Combo4", cellList));
    auto* tail = new CaptionTail(CellTail, Check3[index], owner);
    tail->setObjectName(QStringLiteral("lblCellTail%1").arg(index));
    QHBoxLayout* line = row();
    line->addWidget(Check3[index]);
    line->addWidget(Combo4[cellList]);
    line->addWidget(tail);
    // Must stay the last item: createInformationFrame inserts its extra check box relative to it,
    // through the returned layout.
    line->addStretch();
    layout->addLayout(line);
    return line;
}

void DigitPage::updatePreview() {
    // ColorButton::setColor emits no signal, so this has to be called after the buttons' colours
    // change.
    M_Degit1->setBackColor(Command8[0]->color());
    M_Degit1->setBaseForeColor(Command8[1]->color());
    M_Degit1->setDegitForeColor(Command8[2]->color());
}

void DigitPage::applyRules() {
    // Disabling a list leaves its selection alone, so the earlier choice is back when the box is
    // checked again.
    Combo4[0]->setEnabled(Check3[0]->isChecked());
    Check3[4]->setEnabled(Check3[0]->isChecked());
    Combo4[1]->setEnabled(Check3[1]->isChecked());
    Combo4[2]->setEnabled(Check3[2]->isChecked());
    Combo4[3]->setEnabled(Check3[3]->isChecked());
    Combo4[4]->setEnabled(Check3[3]->isChecked());
}
