/*
 * Builds the options page for the stop-name strip as a captioned grid of controls, and leaves it
 * to frmOption to open the colour chooser for the buttons and to hand the chosen values on to the
 * strip in SetProp.
 */
#include "StripPage.h"

#include "ColorButton.h"
#include "OptionParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

using namespace OptionParts;

StripPage::StripPage(QWidget* parent) : QGroupBox(QStringLiteral("停名の設定"), parent) {
    setObjectName(indexed("Frame1", 3));
    QGridLayout* layout = grid(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setVerticalSpacing(8);
    const std::array<QString, 2> captions{QStringLiteral("背景色："), QStringLiteral("文字色：")};
    const std::array<QString, 2> labelNames{QStringLiteral("lblStripBackColor"),
                                            QStringLiteral("lblStripForeColor")};
    const std::array<uint32_t, 2> designColors{0x00808080, 0x0000FFFF};
    // Index i picks the caption, the label name, the start colour and the grid row together, so
    // the three arrays must keep the order of Command9: 0 background, 1 text.
    for (int i = 0; i < 2; ++i) {
        Command9[i] = new ColorButton(this);
        Command9[i]->setObjectName(indexed("Command9", i));
        Command9[i]->setColor(designColors[i]);
        layout->addWidget(label(this, labelNames[i], captions[i]), i, 0,
                          Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(Command9[i], i, 1, Qt::AlignLeft);
    }
    layout->addWidget(
        label(this, QStringLiteral("lblStripFontMode"), QStringLiteral("フォントオプション：")), 2,
        0, Qt::AlignRight | Qt::AlignVCenter);
    Combo3 = list(this, QStringLiteral("Combo3"));
    Combo3->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                      QStringLiteral("漢字はゴシック、それ以外は明朝"),
                      QStringLiteral("漢字は明朝、それ以外はゴシック"),
                      QStringLiteral("英数字はゴシック、それ以外は明朝")});
    // No entry is chosen until the settings or the user choose one; till then the strip draws
    // in Gothic, and the list says so rather than stand empty.
    Combo3->setPlaceholderText(QStringLiteral("未選択（ゴシック体で表示）"));
    // An empty combo box makes the first added entry current, so the selection has to be taken
    // back after the list is filled.
    Combo3->setCurrentIndex(-1);
    layout->addWidget(Combo3, 2, 1, Qt::AlignLeft);
    Check4 = new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), this);
    Check4->setObjectName(QStringLiteral("Check4"));
    layout->addWidget(Check4, 3, 1);
    // Column 2 and row 4 hold no control; they take up the spare space and keep the others
    // together at the top left.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);
}
