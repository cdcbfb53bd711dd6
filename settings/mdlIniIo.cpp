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
#include "RegularFile.h"
#include "SafeSave.h"
#include "SampleSettings.h"
#include "frmCtl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {

using namespace ErrorNumbers;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

bool writeAll(QIODevice& file, const QByteArray& bytes) {
    // A short write counts as a failure, as does the -1 that QIODevice returns on an error.
    return file.write(bytes) == bytes.size();
}

} // namespace

QString mdlIniIo::failureLines(const Failure& failure) {
    return QStringLiteral("エラー Code:%1\r\n内容:%2")
        .arg(failure.errorNumber)
        .arg(failure.description);
}

// What stopped a save before anything was written.
mdlIniIo::Failure mdlIniIo::cannotOpen(const SafeSave::Outcome& outcome, const QString& path) {
    if (outcome.status == SafeSave::Outcome::Status::NotAFile)
        return {FileAccessError,
                QStringLiteral("設定ファイル %1 は通常のファイルではないので、書き込みません。")
                    .arg(shown(path))};
    return {FileAccessError, QStringLiteral("設定ファイル %1 を作成できません。").arg(shown(path))};
}

void mdlIniIo::LoadIni() {
    const QString path = location_.loadPath();
    if (path.isEmpty()) {
        startFromSamples();
        return;
    }
    // An empty optional means success; a value carries the reason for the refusal.
    if (const std::optional<Failure> failure = readAndApply(path))
        refused(path, *failure);
}

// The installed program's first start: ready to drive a sample route, as the source checkout's
// run command is with the file its build writes. The first save makes the user's own file.
void mdlIniIo::startFromSamples() {
    const QString samples = location_.firstStartSamples();
    if (samples.isEmpty())
        return;
    try {
        apply(SampleSettings::records(QDir(samples)));
    } catch (const std::exception& failure) {
        // There is no user's file to protect here, so the failure is reported without going
        // through refused().
        loadFailed({InternalError, FailureText::describe(failure)});
    }
}

std::optional<mdlIniIo::Failure> mdlIniIo::readAndApply(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Failure{FileAccessError,
                       QStringLiteral("設定ファイル %1 を読み込めません。").arg(shown(path))};
    // Only the records are read; whatever follows them is not the program's.
    const QByteArray bytes = file.read(IniFormat::LongestFile);
    file.close();

    // An empty result means the bytes ended before the records were complete.
    const std::optional<IniRecords> records = IniFormat::decode(bytes);
    if (!records)
        return Failure{InputPastEndOfFile,
                       QStringLiteral("設定ファイル %1 が壊れています（途中で終わっています）。")
                           .arg(shown(path))};
    // Checked before apply(), so an unusable value changes no control. Both texts go into one
    // arg() call, so a "%2" inside the path is not taken for a place marker.
    if (const QString rejected = IniFormat::rejectedValue(*records); !rejected.isEmpty())
        return Failure{InvalidPropertyValue,
                       QStringLiteral("設定ファイル %1 が壊れています（使えない値 %2）。")
                           .arg(shown(path), rejected)};
    try {
        apply(*records);
    } catch (const std::exception& failure) {
        // Settings applied before the exception stay as they are; nothing is rolled back.
        return Failure{InternalError, FailureText::describe(failure)};
    }
    return std::nullopt;
}

// The save at the end of this run would replace the refused file: it is moved aside first,
// before any message, since the program may be told to end while a message is up.
void mdlIniIo::refused(const QString& path, const Failure& failure) {
    // The file matters just when the save goes to this same path and it is a regular file.
    const bool saveWouldReplaceIt = location_.savesTo(path) && RegularFile::isRegular(path);
    std::optional<QString> keptAt;
    if (saveWouldReplaceIt) {
        keptAt = SafeSave::moveAside(path, QStringLiteral(".damaged"));
        // Set when the move failed; SaveIni then returns without writing.
        keepRefusedFile_ = !keptAt;
    }
    loadFailed(failure);
    if (saveWouldReplaceIt)
        tellWhereTheRefusedFileWent(path, keptAt);
}

void mdlIniIo::apply(const IniRecords& records) {
    Form1& board = app_.board();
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

    OptionStore& options = app_.optionStore();
    options.SetOptionInfo(records);
    app_.panel().SetCtrlDataInfo(records.ctrlData);
    board.SetFormInfo(records.form);
    options.SetProp();
}

void mdlIniIo::SaveIni(FailureReport report) {
    if (keepRefusedFile_)
        return;
    const QString path = location_.savePath();
    if (path.isEmpty())
        return;
    QByteArray bytes;
    // Collecting and encoding finish before the file is opened, so an exception here leaves the
    // existing file untouched.
    try {
        IniRecords records;
        collect(records);
        bytes = IniFormat::encode(records);
    } catch (const std::exception& failure) {
        saveFailed(report, {InternalError, FailureText::describe(failure)});
        return;
    }
    SafeSave::NewFile file(path);
    if (const SafeSave::Outcome opened = file.open(); !opened.saved()) {
        saveFailed(report, cannotOpen(opened, path));
        return;
    }
    // writer_ replaces the normal writing when it is set. A failed write is discarded but still
    // goes on to commit(), so write and commit failures are reported in one place.
    if (!(writer_ ? writer_(file.device(), bytes) : writeAll(file.device(), bytes)))
        file.discard();
    if (!file.commit().saved())
        saveFailed(report, {DeviceIoError,
                            QStringLiteral("設定ファイル %1 を書き込めません。").arg(shown(path))});
}

void mdlIniIo::collect(IniRecords& records) {
    Form1& board = app_.board();
    for (int i = 1; i <= Form1::CellCount; ++i) {
        const M_Degit* cell = board.Degit[i];
        records.DegitCell[size_t(i)] = {cell->Shift(), cell->ZeroMode(), cell->FillZero()};
    }
    app_.optionStore().GetOptionInfo(records);
    app_.panel().GetCtrlDataInfo(records.ctrlData);
    board.GetFormInfo(records.form);
}

void mdlIniIo::loadFailed(const Failure& failure) {
    app_.messages().show(
        &app_.board(), {AppIdentity::executableBaseName(),
                        failureLines(failure) + QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()"),
                        MsgIcon::None, MsgButtons::Ok});
}

void mdlIniIo::tellWhereTheRefusedFileWent(const QString& path,
                                           const std::optional<QString>& keptAt) {
    const QString text =
        keptAt ? QStringLiteral("読み込めなかった設定ファイルを %1 に移して残しました。"
                                "終了時には新しい設定ファイルを保存します。")
                     .arg(shown(*keptAt))
               : QStringLiteral("読み込めなかった設定ファイル %1 を別の名前に移せませんでした。"
                                "このファイルを残すため、終了時に設定を保存しません。")
                     .arg(shown(path));
    app_.messages().show(&app_.board(), {AppIdentity::executableBaseName(), text,
                                         MsgIcon::Information, MsgButtons::Ok});
}

void mdlIniIo::saveFailed(FailureReport report, const Failure& failure) {
    // For saves that must not open a message box: the text goes to stderr instead.
    if (report == FailureReport::ErrorOutput) {
        // The line break between code and description becomes a space, which puts both on one
        // output line.
        const QString line =
            AppIdentity::executableBaseName() + QStringLiteral(": ") +
            failureLines(failure).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        std::fputs((line + u'\n').toUtf8().constData(), stderr);
        return;
    }
    app_.messages().show(&app_.panel(), {AppIdentity::executableBaseName(), failureLines(failure),
                                         MsgIcon::None, MsgButtons::Ok});
}
