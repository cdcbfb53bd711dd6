/*
 * Builds the options page for the ticket-number labels and the panel pictures, and keeps its
 * dependent frames in step with the controls that govern them. The constructor makes the two main
 * frames, and the panel frame in turn makes one picture frame per backlight state. After that,
 * toggled signals lead to two rule methods, which read the current button states afresh and
 * enable, show or hide the frames.
 */
#include "PanelPage.h"

#include "ColorButton.h"
#include "OptionParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace OptionParts;

PanelPage::PanelPage(QWidget* parent)
    : QGroupBox(QStringLiteral("パネルと整理券番号表示"), parent) {
    setObjectName(indexed("Frame1", 1));
    QVBoxLayout* page = column(this);
    Check1 = new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    page->addWidget(Check1);
    page->addWidget(createTicketNumberFrame());
    page->addWidget(createPanelFrame());
    page->addWidget(
        note(this, QStringLiteral("lblNotePanelSize"),
             QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                            "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                            "逆に小さいパネルの場合は左上から表示され、余白部分はグレーに"
                            "なりますのでご注意ください。")));
    page->addStretch();

    // The rules use Frame3, Option3 and Frame6, so the signals are connected only once both create
    // methods have filled them. Choosing the other panel mode toggles two buttons and runs
    // applyPanelRule twice, which is harmless because it works from the state and not from the
    // signal.
    connect(Check1, &QCheckBox::toggled, this, &PanelPage::applyTicketNumberRule);
    for (QRadioButton* button : Option3)
        connect(button, &QRadioButton::toggled, this, &PanelPage::applyPanelRule);
    // The initial checks were made before the connections existed, so the rules are run once by
    // hand. Check1 starts unchecked, which disables Frame3, and Option3[0] starts checked, which
    // hides the picture frames.
    applyTicketNumberRule();
    applyPanelRule();
}

QGroupBox* PanelPage::createTicketNumberFrame() {
    Frame3 = frame(this, QStringLiteral("Frame3"), QString());
    QGridLayout* layout = grid(Frame3);
    layout->addWidget(label(Frame3, QStringLiteral("lblTicketNumberColors"),
                            QStringLiteral("整理券番号のバックライトカラー(文字色)")),
                      0, 0, 1, 6);
    const std::array<QString, 3> captions{QStringLiteral("OFF："), QStringLiteral("ON1："),
                                          QStringLiteral("ON2：")};
    const std::array<QString, 3> labelNames{QStringLiteral("lblColorOff"),
                                            QStringLiteral("lblColorOn1"),
                                            QStringLiteral("lblColorOn2")};
    // The first-start colours: white, light green, light orange.
    const std::array<uint32_t, 3> designColors{0x00FFFFFF, 0x00C0FFC0, 0x0080C0FF};
    // Each state takes two grid columns, the label at 2 * i and its button at 2 * i + 1, so ON2 (i
    // = 2) stands in columns 4 and 5. The colours equal the defaults of PanelInfo in IniRecords.h
    // and should change together with them.
    for (int i = 0; i < 3; ++i) {
        Command5[i] = new ColorButton(Frame3);
        Command5[i]->setObjectName(indexed("Command5", i));
        Command5[i]->setColor(designColors[i]);
        layout->addWidget(label(Frame3, labelNames[i], captions[i]), 1, 2 * i,
                          Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(Command5[i], 1, 2 * i + 1);
    }
    // Column 6 holds no widget: it parts the colours from the numbering settings in column 7 by at
    // least 12 pixels and takes the spare width.
    layout->setColumnMinimumWidth(6, 12);
    layout->addWidget(label(Frame3, QStringLiteral("lblTicketNumberScheme"),
                            QStringLiteral("整理券番号表示設定")),
                      0, 7);
    Combo2 = list(Frame3, QStringLiteral("Combo2"));
    layout->addWidget(Combo2, 1, 7);
    Check2 = new QCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), Frame3);
    Check2->setObjectName(QStringLiteral("Check2"));
    layout->addWidget(Check2, 2, 7);
    layout->addWidget(note(Frame3, QStringLiteral("lblNoteUserNumbers"),
                           QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記"
                                          "チェックをOFFにしてください。")),
                      3, 0, 1, 8);
    layout->setColumnStretch(6, 1);
    return Frame3;
}

QGroupBox* PanelPage::createPanelFrame() {
    Frame4 = frame(this, QStringLiteral("Frame4"), QStringLiteral("本体パネル"));
    QVBoxLayout* layout = column(Frame4);
    Option3[0] = new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"), Frame4);
    Option3[1] = new QRadioButton(QStringLiteral("個別に設定する"), Frame4);
    auto* choice = new QButtonGroup(Frame4);
    QHBoxLayout* choiceRow = row();
    // Only the mode buttons 0 and 1 are made here; createPictureFrame fills entries 2 to 7 of
    // Option3. The mode has its own button group, so a choice inside a picture frame does not
    // clear it.
    for (int i = 0; i < 2; ++i) {
        Option3[i]->setObjectName(indexed("Option3", i));
        choice->addButton(Option3[i]);
        choiceRow->addWidget(Option3[i]);
        choiceRow->addSpacing(16);
    }
    choiceRow->addStretch();
    layout->addLayout(choiceRow);
    QHBoxLayout* pictures = row();
    for (int state = 0; state < 3; ++state)
        pictures->addWidget(createPictureFrame(state));
    layout->addLayout(pictures);
    Option3[0]->setChecked(true);
    return Frame4;
}

QGroupBox* PanelPage::createPictureFrame(int state) {
    const std::array<QString, 3> captions{QStringLiteral("バックライトOFF時の画像："),
                                          QStringLiteral("ON1の画像："),
                                          QStringLiteral("ON2の画像：")};
    QGroupBox* box = frame(Frame4, indexed("Frame6", state), captions[state]);
    // A hidden frame keeps its place, so the note under the panel frame does not move.
    QSizePolicy policy = box->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    box->setSizePolicy(policy);
    Frame6[state] = box;

    QVBoxLayout* layout = column(box);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(1);
    // These are references into Option3, so the assignments below fill the member array. The
    // button numbers do not follow the states: for OFF (state 0) the built-in button is Option3[7]
    // and the user button Option3[6], while ON1 uses 3 and 2.
    QRadioButton*& builtIn = Option3[BuiltInButton[state]];
    QRadioButton*& user = Option3[UserButton[state]];
    builtIn = new QRadioButton(QStringLiteral("内蔵"), box);
    builtIn->setObjectName(indexed("Option3", BuiltInButton[state]));
    user = new QRadioButton(QStringLiteral("ユーザーパネル"), box);
    user->setObjectName(indexed("Option3", UserButton[state]));
    auto* pair = new QButtonGroup(box);
    pair->addButton(builtIn);
    pair->addButton(user);
    builtIn->setChecked(true);
    layout->addWidget(builtIn);
    layout->addWidget(user);

    txtSelectPanel[state] = textBox(box, indexed("txtSelectPanel", state));
    Command6[state] = chooserButton(box, indexed("Command6", state));
    QHBoxLayout* pathRow = row();
    pathRow->addWidget(txtSelectPanel[state]);
    pathRow->addWidget(Command6[state]);
    layout->addLayout(pathRow);
    return box;
}

void PanelPage::applyTicketNumberRule() {
    // Disabling the frame greys out its children too, but their colours, scheme and check mark
    // keep their values.
    Frame3->setEnabled(Check1->isChecked());
}

void PanelPage::applyPanelRule() {
    const bool individual = !Option3[0]->isChecked();
    for (QGroupBox* box : Frame6)
        showDependentFrame(box, individual);
}
