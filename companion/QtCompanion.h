#pragma once

#include "Companion.h"
#include "TicketPlugin.h"

#include <QDateTime>

// The companion's dialogs as modal Qt dialogs in Japanese. Each call returns when its dialog
// closes.
class QtCompanion final : public Companion {
public:
    int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                        int16_t& fillZero) override;
    int32_t Call_dlg110(QWidget* owner, int32_t kind, const QString& text) override;
    int32_t Call_dlg111(QWidget* owner, DateRecord& date) override;
    // The table's first 16 colours are Qt's 16 custom colours; its 17th entry is left unchanged.
    // Custom colours the user changed are copied back even when the dialog is cancelled.
    int32_t Qv3ChooseColor(QWidget* owner, uint32_t& color,
                           CustomColorTable& customColors) override;
    // `flags` is not used: the chooser always opens one existing file.
    QString Qv3FileDlg(QWidget* owner, int32_t flags, const QString& filter,
                       const QString& initialPath, const QString& title) override;
    QString Qv3FolderDlg(QWidget* owner, const QString& prompt) override;
    QString GetOsInfo() override;
    // Plug-ins are plain-text descriptions read by TicketPluginReader and drawn by
    // TicketDrawing; nothing in them is run.
    int32_t Qv4_GetPlgInfo(const QString& pluginPath, PluginInfo& info) override;
    void Qv4_SetPlgComment(const QString& pluginPath, QPlainTextEdit* box) override;
    void Qv4_SetCorpAddList(const QString& pluginPath, QComboBox* list) override;
    int32_t Qv4_DrawSeiriken(const QString& pluginPath, QImage& canvas, const QString& stopName,
                             const QString& dateText, const QString& timeText, int32_t routeNumber,
                             int16_t ticketNumber, int16_t row, int16_t companyIndex) override;

private:
    // The plug-in at `path`, read again only when the file changed: the ticket is drawn at
    // every stop. Null when the file is not a usable plug-in.
    const TicketPlugin* plugin(const QString& path);

    struct CachedPlugin {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        PluginReadResult result;
    };
    CachedPlugin cached_;
};
