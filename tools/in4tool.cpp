// in4tool: the settings file ("KNR-40A.in4") for users and for the build.
//   in4tool dump FILE             every field by its setting name, one "Name=value" a line
//   in4tool sample FILE FOLDER    a first-start file that uses the sample folder, unless FILE
//                                 is a file already (it is never overwritten; nor is a name
//                                 that is not a regular file: status 2)
// Exit status: 0 done, 1 a damaged file (short, or holding a value no control takes), 2 wrong
// use or a file that cannot be read or written.
#include "IniFormat.h"
#include "RegularFile.h"
#include "SampleSettings.h"
#include "ToolOutput.h"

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

int sample(const QString& path, const QString& folder) {
    if (RegularFile::isRegular(path))
        return Success; // the user's own settings: left as they are, quietly (every build asks)
    if (!QFileInfo(folder).isDir()) {
        printLine(stderr, QStringLiteral("%1: フォルダーがありません").arg(folder));
        return Trouble;
    }
    return saveWhole(path, IniFormat::encode(SampleSettings::records(QDir(folder)))) ? Success
                                                                                     : Trouble;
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
