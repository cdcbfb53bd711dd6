#pragma once

#include "Companion.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

// A companion whose dialogs answer from a script instead of asking a user, and which records
// every call.
class ScriptedCompanion final : public Companion {
public:
    struct TicketDrawCall {
        QString pluginPath;
        const QImage* canvas;
        QString stopName;
        QString dateText;
        QString timeText;
        int32_t routeNumber;
        int16_t ticketNumber;
        int16_t row;
        int16_t companyIndex;
    };

    // A plug-in the scripted host accepts; any other path is not a usable plug-in.
    struct ScriptedPlugin {
        PluginInfo info;
        QString notes;
        QStringList companies;
    };

    struct CellSettingsCall {
        int16_t keta;
        int16_t zeroMode;
        int16_t shift;
        int16_t fillZero;
    };

    // Cell-settings dialog: when `confirm` is set, the values replace the caller's and 1 is
    // returned; otherwise the values stay and 0 is returned.
    struct CellSettingsAnswer {
        bool confirm = false;
        int16_t zeroMode = 0;
        int16_t shift = 0;
        int16_t fillZero = 0;
    };

    int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                        int16_t& fillZero) override;
    int32_t Call_dlg110(QWidget* owner, int32_t kind, const QString& text) override;
    int32_t Call_dlg111(QWidget* owner, DateRecord& date) override;
    int32_t Qv3ChooseColor(QWidget* owner, uint32_t& color,
                           CustomColorTable& customColors) override;
    QString Qv3FileDlg(QWidget* owner, int32_t flags, const QString& filter,
                       const QString& initialPath, const QString& title) override;
    QString Qv3FolderDlg(QWidget* owner, const QString& prompt) override;
    QString GetOsInfo() override { return osName; }
    int32_t Qv4_GetPlgInfo(const QString& pluginPath, PluginInfo& info) override;
    void Qv4_SetPlgComment(const QString& pluginPath, QPlainTextEdit* box) override;
    void Qv4_SetCorpAddList(const QString& pluginPath, QComboBox* list) override;
    int32_t Qv4_DrawSeiriken(const QString& pluginPath, QImage& canvas, const QString& stopName,
                             const QString& dateText, const QString& timeText, int32_t routeNumber,
                             int16_t ticketNumber, int16_t row, int16_t companyIndex) override;

    // Script
    CellSettingsAnswer cellSettingsAnswer;
    std::function<void()> duringCellSettings; // runs while the dialog would be open
    int32_t dateAnswer = 0;
    DateRecord chosenDate;
    int32_t colorAnswer = 0;
    uint32_t chosenColor = 0;
    QString fileAnswer;
    QString folderAnswer;
    QString osName = QStringLiteral("Linux");
    std::function<void(QImage&)> drawTicket; // the plug-in's drawing, when set
    QMap<QString, ScriptedPlugin> plugins;

    // Record
    QList<CellSettingsCall> cellSettingsCalls;
    QStringList versionTexts;
    QStringList fileFilters;
    QStringList fileTitles;
    QStringList folderPrompts;
    int dateCalls = 0;
    int colorCalls = 0;
    QList<TicketDrawCall> ticketDrawCalls;
    QStringList pluginInfoPaths; // every path asked for its information
};
