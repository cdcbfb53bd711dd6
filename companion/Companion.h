#pragma once

#include "PluginInfo.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class QComboBox;
class QImage;
class QPlainTextEdit;
class QWidget;

// The date record the date chooser fills: eight unsigned 16-bit fields laid out like the
// system time record (year, month, day of week, day, hour, minute, second, millisecond). Only
// year, month and day are read by the program.
struct DateRecord {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t dayOfWeek = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t millisecond = 0;
};
static_assert(sizeof(DateRecord) == 16);

// Colours are 0x00BBGGRR values; the colour chooser keeps 17 custom colours in the caller's table.
using CustomColorTable = std::array<uint32_t, 17>;

// The companion library's dialogs. The program calls them through this interface; the real
// implementation shows Qt dialogs in Japanese, tests put a scripted one in its place.
class Companion {
public:
    virtual ~Companion() = default;

    // Cell-settings dialog for a digit cell of `keta` positions. `zeroMode` (0..3), `shift`
    // (0..keta-1) and `fillZero` (0..keta) hold the current settings on entry and the chosen ones
    // on return; a cancelled dialog leaves them unchanged. Returns 1 when the user confirmed.
    virtual int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                                int16_t& fillZero) = 0;

    // Version box: shows `text` modally. `kind` is 1 for the version box.
    virtual int32_t Call_dlg110(QWidget* owner, int32_t kind, const QString& text) = 0;

    // Date chooser: returns non-zero when a date was chosen, and leaves it in `date`.
    virtual int32_t Call_dlg111(QWidget* owner, DateRecord& date) = 0;

    // Colour chooser starting from `color`; returns non-zero and the choice in `color` when the
    // user chose one. The custom colours of `customColors` are shown and updated in place.
    virtual int32_t Qv3ChooseColor(QWidget* owner, uint32_t& color,
                                   CustomColorTable& customColors) = 0;

    // File chooser. `filter` is a sequence of description and pattern texts, each ended by a NUL
    // character, with one more NUL at the end. Returns the chosen path, empty when cancelled.
    virtual QString Qv3FileDlg(QWidget* owner, int32_t flags, const QString& filter,
                               const QString& initialPath, const QString& title) = 0;

    // Folder chooser with a prompt; returns the chosen folder, empty when cancelled.
    virtual QString Qv3FolderDlg(QWidget* owner, const QString& prompt) = 0;

    // Name of the running operating system.
    virtual QString GetOsInfo() = 0;

    // The ticket plug-in host. A plug-in is named by the path of its "*.4SP" file; a companion
    // without a host knows no plug-in and draws nothing.

    // Fills `info` (zeroed by the caller) from the plug-in; returns 0 when the file is not a
    // usable plug-in and leaves `info` as it was.
    virtual int32_t Qv4_GetPlgInfo(const QString& /*pluginPath*/, PluginInfo& /*info*/) {
        return 0;
    }
    // Writes the plug-in's notes into `box`, replacing what it showed.
    virtual void Qv4_SetPlgComment(const QString& /*pluginPath*/, QPlainTextEdit* /*box*/) {}
    // Appends the plug-in's company names to `list`.
    virtual void Qv4_SetCorpAddList(const QString& /*pluginPath*/, QComboBox* /*list*/) {}

    // Draws the ticket that the plug-in `pluginPath` ("*.4SP") prints at a stop into `canvas`:
    // stop name, date text, time text (hh:mm:ss), route number, ticket number, table row and the
    // chosen company (list position, -1 for none). Returns non-zero when a ticket was drawn; the
    // caller does not rely on it. A file that is not a usable plug-in draws nothing.
    virtual int32_t Qv4_DrawSeiriken(const QString& /*pluginPath*/, QImage& /*canvas*/,
                                     const QString& /*stopName*/, const QString& /*dateText*/,
                                     const QString& /*timeText*/, int32_t /*routeNumber*/,
                                     int16_t /*ticketNumber*/, int16_t /*row*/,
                                     int16_t /*companyIndex*/) {
        return 0;
    }
};

// Byte count of the text's code-page-932 form.
int32_t LenB_ASCII(const QString& text);

// At most `count` bytes of the text's code-page-932 form from the 1-based byte position
// `start`; empty past the end (or for a position below 1 or a count below 1).
QByteArray MidB_ASCII(const QString& text, int32_t start, int32_t count);
