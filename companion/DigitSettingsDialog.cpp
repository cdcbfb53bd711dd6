#include "DigitSettingsDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

const std::array<QString, DigitSettingsDialog::kZeroModes> kZeroModeCaptions = {
    QStringLiteral("0 と空の値は表示しない"),
    QStringLiteral("0 と空の値を 0 と表示する"),
    QStringLiteral("-1 を 0 と表示し、0 と空の値は表示しない"),
    QStringLiteral("-1、0 と空の値を 0 と表示する"),
};

} // namespace

DigitSettingsDialog::DigitSettingsDialog(QWidget* owner, int16_t keta, const Settings& initial)
    : QDialog(owner) {
    setWindowTitle(QStringLiteral("桁の設定"));
    const int positions = std::max<int>(keta, 1);
    shift_ = createSpinBox(QStringLiteral("shift"), positions - 1, initial.shift);
    fillZero_ = createSpinBox(QStringLiteral("fillZero"), positions, initial.fillZero);
    fillZero_->setSpecialValueText(QStringLiteral("なし"));

    auto* ketaLabel = new QLabel(QString::number(keta));
    ketaLabel->setObjectName(QStringLiteral("keta"));
    auto* numbers = new QFormLayout;
    numbers->addRow(QStringLiteral("桁数:"), ketaLabel);
    numbers->addRow(QStringLiteral("シフト(右端から):"), shift_);
    numbers->addRow(QStringLiteral("ゼロ詰め(最小桁数):"), fillZero_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createZeroModeBox(initial.zeroMode));
    layout->addLayout(numbers);
    layout->addWidget(createButtons());
}

DigitSettingsDialog::Settings DigitSettingsDialog::settings() const {
    return {int16_t(zeroModes_->checkedId()), int16_t(shift_->value()),
            int16_t(fillZero_->value())};
}

QWidget* DigitSettingsDialog::createZeroModeBox(int16_t zeroMode) {
    auto* box = new QGroupBox(QStringLiteral("ゼロの表示"));
    auto* layout = new QVBoxLayout(box);
    zeroModes_ = new QButtonGroup(this);
    for (int mode = 0; mode < kZeroModes; ++mode) {
        auto* button = new QRadioButton(kZeroModeCaptions[size_t(mode)]);
        button->setObjectName(QStringLiteral("zeroMode%1").arg(mode));
        zeroModes_->addButton(button, mode);
        layout->addWidget(button);
    }
    const int shown = zeroMode >= 0 && zeroMode < kZeroModes ? zeroMode : 0;
    zeroModes_->button(shown)->setChecked(true);
    return box;
}

QWidget* DigitSettingsDialog::createButtons() {
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

QSpinBox* DigitSettingsDialog::createSpinBox(const QString& name, int maximum, int value) {
    auto* spinBox = new QSpinBox;
    spinBox->setObjectName(name);
    spinBox->setRange(0, maximum);
    spinBox->setValue(std::clamp(value, 0, maximum));
    spinBox->setSuffix(QStringLiteral(" 桁"));
    return spinBox;
}
