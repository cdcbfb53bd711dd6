/*
 * Edits the three settings of a digit cell within limits that follow from its number of positions.
 * The constructor builds the controls from the initial values, and settings() reads them back,
 * whether or not the dialog was confirmed.
 */
#include "DigitSettingsDialog.h"

#include "DialogButtons.h"

#include <QDialogButtonBox>

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// A caption's index is both its mode number and its button's id, so reordering the captions would
// change what a mode means.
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
    // At least one position keeps the ranges below from going negative. With keta 4, shift runs to
    // 3 and fillZero to 4; with 0, shift allows only 0 and fillZero 0 or 1.
    const int positions = std::max<int>(keta, 1);
    shift_ = createSpinBox(QStringLiteral("shift"), positions - 1, initial.shift);
    fillZero_ = createSpinBox(QStringLiteral("fillZero"), positions, initial.fillZero);
    // Qt shows this text in place of the number at the range's minimum, here 0.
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
    layout->addWidget(createOkCancelButtons(this));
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
    // The group has no button for an unknown id, so a mode outside 0..3 becomes 0 before the
    // lookup, which would otherwise return null.
    const int shown = zeroMode >= 0 && zeroMode < kZeroModes ? zeroMode : 0;
    zeroModes_->button(shown)->setChecked(true);
    return box;
}

QSpinBox* DigitSettingsDialog::createSpinBox(const QString& name, int maximum, int value) {
    auto* spinBox = new QSpinBox;
    spinBox->setObjectName(name);
    spinBox->setRange(0, maximum);
    // An initial value out of range moves to the nearest limit, so confirming unchanged controls
    // can still return a different number.
    spinBox->setValue(std::clamp(value, 0, maximum));
    spinBox->setSuffix(QStringLiteral(" 桁"));
    return spinBox;
}
