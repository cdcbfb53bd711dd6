/*
 * Puts Qt's colour dialog behind 0x00BBGGRR values. The custom colour functions are static because
 * the slots belong to the process, not to one dialog object.
 */
#include "ColorChooserDialog.h"

#include "ColorRef.h"

#include <QDialogButtonBox>
#include <QPushButton>

ColorChooserDialog::ColorChooserDialog(QWidget* owner, uint32_t initialColor)
    : QColorDialog(colorFromColorRef(initialColor), owner) {
    // Qt's own dialog behaves the same on every desktop and can be driven by tests.
    setOption(QColorDialog::DontUseNativeDialog);
    setWindowTitle(QStringLiteral("色の設定"));
    translateButtons();
}

uint32_t ColorChooserDialog::chosenColor() const {
    // Meaningful only after the dialog was accepted: otherwise the selected colour is invalid and
    // converts to 0, the same value as black.
    return colorRefFromColor(selectedColor());
}

void ColorChooserDialog::showCustomColors(const CustomColorTable& table) {
    for (int slot = 0; slot < kSharedCustomColors; ++slot)
        QColorDialog::setCustomColor(slot, colorFromColorRef(table[size_t(slot)]));
}

void ColorChooserDialog::takeCustomColors(CustomColorTable& table) {
    for (int slot = 0; slot < kSharedCustomColors; ++slot) {
        const uint32_t shown = colorRefFromColor(QColorDialog::customColor(slot));
        uint32_t& entry = table[size_t(slot)];
        // A slot yields 24 bits, so the entry's high byte is left out of the comparison:
        // 0x01112233 against a shown 0x00112233 counts as unchanged.
        if (shown != (entry & 0x00FFFFFF))
            entry = shown;
    }
}

void ColorChooserDialog::translateButtons() {
    // The remaining captions come from Qt's translation of its own dialog.
    auto* buttons = findChild<QDialogButtonBox*>();
    if (!buttons)
        return;
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
        ok->setText(QStringLiteral("OK"));
    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
        cancel->setText(QStringLiteral("キャンセル"));
}
