#include "mdlIniIo.h"

#include "AppIdentity.h"
#include "ChimeiCtl_B.h"
#include "ErrorNumbers.h"
#include "FailureText.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "IniFormat.h"
#include "M_Degit.h"
#include "MessageService.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace {

using namespace ErrorNumbers;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString failureLines(int errorNumber, const QString& description) {
    return QStringLiteral("エラー Code:%1\r\n内容:%2").arg(errorNumber).arg(description);
}

bool writeAll(QIODevice& file, const QByteArray& bytes) {
    return file.write(bytes) == bytes.size();
}

} // namespace

void mdlIniIo::LoadIni() {
    const QString path = location_.loadPath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        loadFailed(FileAccessError,
                   QStringLiteral("設定ファイル %1 を読み込めません。").arg(shown(path)));
        return;
    }
    // Only the records are read; whatever follows them is not the program's.
    const QByteArray bytes = file.read(IniFormat::LongestFile);
    file.close();

    const std::optional<IniRecords> records = IniFormat::decode(bytes);
    if (!records) {
        loadFailed(InputPastEndOfFile,
                   QStringLiteral("設定ファイル %1 が壊れています（途中で終わっています）。")
                       .arg(shown(path)));
        return;
    }
    if (const QString rejected = IniFormat::rejectedValue(*records); !rejected.isEmpty()) {
        loadFailed(InvalidPropertyValue,
                   QStringLiteral("設定ファイル %1 が壊れています（使えない値 %2）。")
                       .arg(shown(path), rejected));
        return;
    }
    try {
        apply(*records);
    } catch (const std::exception& failure) {
        loadFailed(InternalError, FailureText::describe(failure));
    }
}

void mdlIniIo::apply(const IniRecords& records) {
    Form1& board = app_.board();
    frmOption& options = app_.options();
    for (size_t i = 0; i < records.CustColors.size(); ++i)
        options.CustColors[i] = uint32_t(records.CustColors[i]);

    const DegitInfo& colors = records.degit;
    board.setCellColors(uint32_t(colors.CellBackColor), uint32_t(colors.CellUnlitColor),
                        uint32_t(colors.CellLitColor));
    for (int i = 1; i <= Form1::CellCount; ++i) {
        M_Degit* cell = board.Degit[i];
        const DegitCellInfo& entry = records.DegitCell[size_t(i)];
        cell->setZeroMode(entry.ZeroMode);
        cell->setShift(entry.Shift);
        cell->setFillZero(entry.FillZero);
        app_.boardModel().setCellText(i, QStringLiteral(" "));
    }
    board.ChimeiCtl->setBackColor(uint32_t(records.chimei.StripBackColor));
    board.ChimeiCtl->setForeColor(uint32_t(records.chimei.StripForeColor));

    options.SetOptionInfo(records);
    app_.panel().SetCtrlDataInfo(records.ctrlData);
    board.SetFormInfo(records.form);
    options.SetProp();
}

void mdlIniIo::SaveIni() {
    const QString path = location_.savePath();
    if (path.isEmpty())
        return;
    QByteArray bytes;
    try {
        IniRecords records;
        collect(records);
        bytes = IniFormat::encode(records);
    } catch (const std::exception& failure) {
        saveFailed(InternalError, FailureText::describe(failure));
        return;
    }
    // A new file beside the old one, renamed over it once it is whole on the disk: the old file
    // stays as it was until then, whenever the program stops.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        saveFailed(FileAccessError,
                   QStringLiteral("設定ファイル %1 を作成できません。").arg(shown(path)));
        return;
    }
    if (!(writer_ ? writer_(file, bytes) : writeAll(file, bytes)))
        file.cancelWriting(); // commit() then discards the new file
    if (!file.commit())
        saveFailed(DeviceIoError,
                   QStringLiteral("設定ファイル %1 を書き込めません。").arg(shown(path)));
}

void mdlIniIo::collect(IniRecords& records) {
    Form1& board = app_.board();
    for (int i = 1; i <= Form1::CellCount; ++i) {
        const M_Degit* cell = board.Degit[i];
        records.DegitCell[size_t(i)] = {cell->Shift(), cell->ZeroMode(), cell->FillZero()};
    }
    app_.options().GetOptionInfo(records);
    app_.panel().GetCtrlDataInfo(records.ctrlData);
    board.GetFormInfo(records.form);
    const CustomColorTable& custom = app_.options().CustColors;
    for (size_t i = 0; i < custom.size(); ++i)
        records.CustColors[i] = int32_t(custom[i]);
}

void mdlIniIo::loadFailed(int errorNumber, const QString& description) {
    app_.messages().show(&app_.board(), {AppIdentity::executableBaseName(),
                                         failureLines(errorNumber, description) +
                                             QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()"),
                                         MsgIcon::None, MsgButtons::Ok});
}

void mdlIniIo::saveFailed(int errorNumber, const QString& description) {
    app_.messages().show(&app_.panel(),
                         {AppIdentity::executableBaseName(), failureLines(errorNumber, description),
                          MsgIcon::None, MsgButtons::Ok});
}
