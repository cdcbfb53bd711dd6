#include "QtCompanion.h"

#include "ColorChooserDialog.h"
#include "DateChooserDialog.h"
#include "DigitSettingsDialog.h"
#include "FileChooserDialog.h"
#include "FolderChooserDialog.h"
#include "VersionDialog.h"

#include <QSysInfo>

int32_t QtCompanion::Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                                 int16_t& fillZero) {
    DigitSettingsDialog dialog(owner, keta, {zeroMode, shift, fillZero});
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const DigitSettingsDialog::Settings chosen = dialog.settings();
    zeroMode = chosen.zeroMode;
    shift = chosen.shift;
    fillZero = chosen.fillZero;
    return 1;
}

int32_t QtCompanion::Call_dlg110(QWidget* owner, int32_t, const QString& text) {
    VersionDialog dialog(owner, text);
    dialog.exec();
    return 1;
}

int32_t QtCompanion::Call_dlg111(QWidget* owner, DateRecord& date) {
    DateChooserDialog dialog(owner, DateChooserDialog::startDate(date));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    DateChooserDialog::fillRecord(date, dialog.chosenDate());
    return 1;
}

int32_t QtCompanion::Qv3ChooseColor(QWidget* owner, uint32_t& color,
                                    CustomColorTable& customColors) {
    ColorChooserDialog::showCustomColors(customColors);
    ColorChooserDialog dialog(owner, color);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    ColorChooserDialog::takeCustomColors(customColors);
    if (!chosen)
        return 0;
    color = dialog.chosenColor();
    return 1;
}

QString QtCompanion::Qv3FileDlg(QWidget* owner, int32_t, const QString& filter,
                                const QString& initialPath, const QString& title) {
    FileChooserDialog dialog(owner, title, filter, initialPath);
    dialog.exec();
    return dialog.chosenPath();
}

QString QtCompanion::Qv3FolderDlg(QWidget* owner, const QString& prompt) {
    FolderChooserDialog dialog(owner, prompt);
    dialog.exec();
    return dialog.chosenFolder();
}

QString QtCompanion::GetOsInfo() {
    return QSysInfo::prettyProductName();
}

int32_t QtCompanion::Qv4_DrawSeiriken(const QString&, QImage&, const QString&, const QString&,
                                      const QString&, int32_t, int16_t, int16_t, int16_t) {
    return 0;
}
