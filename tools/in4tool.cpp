// in4tool: the settings file ("KNR-40A.in4") for users and for the build.
//   in4tool dump FILE             every field by its setting name, one "Name=value" a line
//   in4tool sample FILE FOLDER    a first-start file that uses the sample folder, unless FILE
//                                 is a file already (it is never overwritten; nor is a name
//                                 that is not a regular file: status 2)
// Exit status: 0 done, 1 a damaged file (short, or holding a value no control takes), 2 wrong
// use or a file that cannot be read or written.
#include "IniFormat.h"
#include "RegularFile.h"
#include "ToolOutput.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

using namespace ToolOutput;
// A damaged settings file is the findings of this tool.
constexpr ExitCode Damaged = Findings;

int usage() {
    printLine(stderr, QStringLiteral("使い方:\n"
                                     "  in4tool dump FILE            設定ファイルの全項目を"
                                     "「名前=値」で1行ずつ表示します\n"
                                     "  in4tool sample FILE FOLDER   サンプルフォルダーを使う"
                                     "初回用の設定ファイルを作ります(FILEがあれば何もしません)"));
    return Trouble;
}

int dump(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        printLine(stderr, QStringLiteral("%1: 読み込めません").arg(path));
        return Trouble;
    }
    const std::optional<IniRecords> records = IniFormat::decode(file.read(IniFormat::LongestFile));
    if (!records) {
        printLine(stderr, QStringLiteral("%1: 壊れています(途中で終わっています)").arg(path));
        return Damaged;
    }
    for (const QString& line : IniFormat::dump(*records))
        printLine(stdout, line);
    if (const QString rejected = IniFormat::rejectedValue(*records); !rejected.isEmpty()) {
        printLine(stderr, QStringLiteral("%1: 使えない値 %2").arg(path, rejected));
        return Damaged;
    }
    return Success;
}

// The sample folder holds the routes, their announcements, the chimes and the ticket plug-ins;
// a file the build could not make is left out.
IniRecords sampleRecords(const QDir& folder) {
    auto sampleFile = [&folder](const char* name) {
        const QString path = folder.absoluteFilePath(QString::fromLatin1(name));
        return QFileInfo::exists(path) ? QDir::toNativeSeparators(path) : QString();
    };
    IniRecords records;
    const QString samples = QDir::toNativeSeparators(folder.absolutePath());
    records.dataFolder = {samples, samples};
    records.sound.RouteSetSound = sampleFile("route_set.mp3");
    records.sound.StepSound = sampleFile("pinpon.wav");
    // Played to its end: the fares, and a linked announcement after them, wait for the chime
    // instead of starting under it.
    records.sound.StepSoundSync = -1;
    records.sound.StepSoundAsync = 0;
    records.sound.PreAnnounceSound = sampleFile("announce.mid");
    // The font the strip draws in without a choice, chosen, so that the options show it.
    records.chimei.StripFontMode = 0;
    // The ticket with the NW-7 barcode, shown in the fold-out preview.
    records.seirikenPrev.TicketPluginFile = sampleFile("nw7.4SP");
    records.seirikenPrev.UseTicketPreview = records.seirikenPrev.TicketPluginFile.isEmpty() ? 0 : 1;
    records.seirikenPrev.TicketFixedDate =
        QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    // The board at the top-left corner; the panel as far to the bottom right as it goes, which
    // brings it to the screen's bottom-right corner whatever the screen.
    records.ctrlData.PanelLeft = 1'000'000'000;
    records.ctrlData.PanelTop = 1'000'000'000;
    return records;
}

int sample(const QString& path, const QString& folder) {
    if (RegularFile::isRegular(path))
        return Success; // the user's own settings: left as they are, quietly (every build asks)
    if (!QFileInfo(folder).isDir()) {
        printLine(stderr, QStringLiteral("%1: フォルダーがありません").arg(folder));
        return Trouble;
    }
    return saveWhole(path, IniFormat::encode(sampleRecords(QDir(folder)))) ? Success : Trouble;
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() == 2 && arguments[0] == QStringLiteral("dump"))
        return dump(arguments[1]);
    if (arguments.size() == 3 && arguments[0] == QStringLiteral("sample"))
        return sample(arguments[1], arguments[2]);
    return usage();
}
