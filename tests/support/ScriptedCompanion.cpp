/*
 * Plays the dialogs and the plug-in host for tests. Each dialog override records its arguments or
 * counts the call, then hands back the answer the test set beforehand. The plug-in methods share
 * one map keyed by path. Nothing here clears the records, so calls add up over the object's life.
 */
#include "ScriptedCompanion.h"

#include <QComboBox>
#include <QPlainTextEdit>

int32_t ScriptedCompanion::Call_dlg100(QWidget*, int16_t keta, int16_t& zeroMode, int16_t& shift,
                                       int16_t& fillZero) {
    // Logged before the answer is written, so the record holds the values the caller passed in.
    cellSettingsCalls.append({keta, zeroMode, shift, fillZero});
    if (duringCellSettings)
        duringCellSettings();
    // Read only after the callback has run, so duringCellSettings may still change the answer.
    if (!cellSettingsAnswer.confirm)
        return 0;
    zeroMode = cellSettingsAnswer.zeroMode;
    shift = cellSettingsAnswer.shift;
    fillZero = cellSettingsAnswer.fillZero;
    return 1;
}

int32_t ScriptedCompanion::Call_dlg110(QWidget*, int32_t, const QString& text) {
    versionTexts.append(text);
    return 1;
}

int32_t ScriptedCompanion::Call_dlg111(QWidget*, DateRecord& date) {
    ++dateCalls;
    // With 0 the caller's date stays untouched, as a cancelled dialog leaves it.
    if (dateAnswer != 0)
        date = chosenDate;
    return dateAnswer;
}

int32_t ScriptedCompanion::Qv3ChooseColor(QWidget*, uint32_t& color, CustomColorTable&) {
    ++colorCalls;
    if (colorAnswer != 0)
        color = chosenColor;
    return colorAnswer;
}

QString ScriptedCompanion::Qv3FileDlg(QWidget*, int32_t, const QString& filter, const QString&,
                                      const QString& title) {
    fileFilters.append(filter);
    fileTitles.append(title);
    return fileAnswer;
}

QString ScriptedCompanion::Qv3FolderDlg(QWidget*, const QString& prompt) {
    folderPrompts.append(prompt);
    return folderAnswer;
}

int32_t ScriptedCompanion::Qv4_DrawSeiriken(const QString& pluginPath, QImage& canvas,
                                            const QString& stopName, const QString& dateText,
                                            const QString& timeText, int32_t routeNumber,
                                            int16_t ticketNumber, int16_t row,
                                            int16_t companyIndex) {
    // Keeps the canvas's address, not its pixels: compare it, but don't read through it once the
    // caller's image is gone.
    ticketDrawCalls.append({pluginPath, &canvas, stopName, dateText, timeText, routeNumber,
                            ticketNumber, row, companyIndex});
    if (!drawTicket)
        return 0;
    drawTicket(canvas);
    return 1;
}

int32_t ScriptedCompanion::Qv4_GetPlgInfo(const QString& pluginPath, PluginInfo& info) {
    pluginInfoPaths.append(pluginPath);
    const auto found = plugins.constFind(pluginPath);
    // The path is already logged here, and `info` stays as the caller passed it.
    if (found == plugins.constEnd())
        return 0;
    info = found->info;
    return 1;
}

void ScriptedCompanion::Qv4_SetPlgComment(const QString& pluginPath, QPlainTextEdit* box) {
    const auto found = plugins.constFind(pluginPath);
    if (found != plugins.constEnd())
        box->setPlainText(found->notes);
}

void ScriptedCompanion::Qv4_SetCorpAddList(const QString& pluginPath, QComboBox* list) {
    const auto found = plugins.constFind(pluginPath);
    // Appends to what the list already holds, so a second call adds the companies again.
    if (found != plugins.constEnd())
        list->addItems(found->companies);
}
