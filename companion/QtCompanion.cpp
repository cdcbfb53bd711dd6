/*
 * Runs each modal dialog on the stack and passes its outcome back through return values and
 * reference parameters. The calls that take a plug-in path share a one-entry cache, which plugin()
 * refreshes before handing out a pointer into it. When a plug-in cannot be used, those calls leave
 * the caller's info, widgets or canvas untouched.
 */
#include "QtCompanion.h"

#include "ColorChooserDialog.h"
#include "DateChooserDialog.h"
#include "DigitSettingsDialog.h"
#include "FileChooserDialog.h"
#include "FolderChooserDialog.h"
#include "KeyboardReturn.h"
#include "TicketDrawing.h"
#include "VersionDialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSysInfo>

int32_t QtCompanion::Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                                 int16_t& fillZero) {
    // Declared before the dialog, so it is destroyed after it; the other dialog calls keep this
    // order too.
    const KeyboardReturn keyboardBack(owner);
    DigitSettingsDialog dialog(owner, keta, {zeroMode, shift, fillZero});
    // The three references are written only after confirmation, so cancelling leaves all of them
    // as they were.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const DigitSettingsDialog::Settings chosen = dialog.settings();
    zeroMode = chosen.zeroMode;
    shift = chosen.shift;
    fillZero = chosen.fillZero;
    return 1;
}

int32_t QtCompanion::Call_dlg110(QWidget* owner, int32_t, const QString& text) {
    const KeyboardReturn keyboardBack(owner);
    VersionDialog dialog(owner, text);
    dialog.exec();
    return 1;
}

int32_t QtCompanion::Call_dlg111(QWidget* owner, DateRecord& date) {
    const KeyboardReturn keyboardBack(owner);
    DateChooserDialog dialog(owner, DateChooserDialog::startDate(date));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    DateChooserDialog::fillRecord(date, dialog.chosenDate());
    return 1;
}

int32_t QtCompanion::Qv3ChooseColor(QWidget* owner, uint32_t& color,
                                    CustomColorTable& customColors) {
    // Must come before the dialog is run, so that it opens with the caller's custom colours.
    ColorChooserDialog::showCustomColors(customColors);
    const KeyboardReturn keyboardBack(owner);
    ColorChooserDialog dialog(owner, color);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Stands before the cancel check because custom colours are kept either way, while `color`
    // changes only on acceptance.
    ColorChooserDialog::takeCustomColors(customColors);
    if (!chosen)
        return 0;
    color = dialog.chosenColor();
    return 1;
}

QString QtCompanion::Qv3FileDlg(QWidget* owner, int32_t, const QString& filter,
                                const QString& initialPath, const QString& title) {
    const KeyboardReturn keyboardBack(owner);
    FileChooserDialog dialog(owner, title, filter, initialPath);
    // The result can be ignored here: chosenPath() checks it and is empty after a cancel.
    dialog.exec();
    return dialog.chosenPath();
}

QString QtCompanion::Qv3FolderDlg(QWidget* owner, const QString& prompt) {
    const KeyboardReturn keyboardBack(owner);
    FolderChooserDialog dialog(owner, prompt);
    dialog.exec();
    return dialog.chosenFolder();
}

QString QtCompanion::GetOsInfo() {
    return QSysInfo::prettyProductName();
}

const TicketPlugin* QtCompanion::plugin(const QString& path) {
    const QFileInfo file(path);
    // The initial cached size of -1 matches no file, and a missing one reports 0, so the first
    // call reads whatever the path.
    if (cached_.path != path || cached_.modified != file.lastModified() ||
        cached_.size != file.size()) {
        // A failed read is cached as well, so an unusable file is not read again until its time or
        // size changes. With one entry, alternating between two paths reads on every call.
        cached_ = {path, file.lastModified(), file.size(), TicketPluginReader::read(path)};
    }
    // The pointer leads into the cache and is good only until a later call replaces the entry; use
    // it at once and do not store it.
    return std::get_if<TicketPlugin>(&cached_.result);
}

int32_t QtCompanion::Qv4_GetPlgInfo(const QString& pluginPath, PluginInfo& info) {
    const TicketPlugin* found = plugin(pluginPath);
    if (!found)
        return 0;
    info = found->info;
    return 1;
}

void QtCompanion::Qv4_SetPlgComment(const QString& pluginPath, QPlainTextEdit* box) {
    if (const TicketPlugin* found = plugin(pluginPath))
        box->setPlainText(found->notes.join(u'\n'));
}

void QtCompanion::Qv4_SetCorpAddList(const QString& pluginPath, QComboBox* list) {
    // Adds to the entries already in the list, whereas setPlainText() above replaces the box's
    // text.
    if (const TicketPlugin* found = plugin(pluginPath))
        list->addItems(found->companies);
}

int32_t QtCompanion::Qv4_DrawSeiriken(const QString& pluginPath, QImage& canvas,
                                      const QString& stopName, const QString& dateText,
                                      const QString& timeText, int32_t routeNumber,
                                      int16_t ticketNumber, int16_t row, int16_t companyIndex) {
    const TicketPlugin* found = plugin(pluginPath);
    if (!found)
        return 0;
    // The fields are matched by position, and the last three share one type, so swapping them
    // would still compile.
    TicketDrawing::drawTicket(
        canvas, *found,
        {stopName, dateText, timeText, routeNumber, ticketNumber, row, companyIndex});
    return 1;
}
