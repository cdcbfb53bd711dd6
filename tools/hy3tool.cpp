// hy3tool: fare data files ("N.hy3") from readable CSV and back, checks of both, and the
// announcement lists ("Ntp.csv") from UTF-8 sources. The build makes the sample routes with it.
#include "FareCsv.h"
#include "TapeCsv.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

enum ExitCode { Success = 0, Findings = 1, Trouble = 2 };

void printLine(FILE* stream, const QString& text) {
    std::fputs((text + u'\n').toUtf8().constData(), stream);
}

int usage() {
    printLine(stderr, QStringLiteral(
                          "使い方:\n"
                          "  hy3tool build SOURCE.csv OUTPUT.hy3   CSV(UTF-8)から運賃データファイル"
                          "を作ります\n"
                          "  hy3tool dump INPUT.hy3 [OUTPUT.csv]   運賃データファイルをCSV(UTF-8)"
                          "にします(OUTPUTがなければ標準出力へ)\n"
                          "  hy3tool check FILE...                 CSVまたは.hy3を検査します\n"
                          "  hy3tool tape SOURCE.csv OUTPUT.csv    放送文のCSV(UTF-8)を放送用データ"
                          "(CP932、CR LF)にします"));
    return Trouble;
}

std::optional<QByteArray> readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printLine(stderr, QStringLiteral("%1: 読み込めません: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        printLine(stderr, QStringLiteral("%1: 書き込めません: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

void report(const QString& path, const Diagnostics& diagnostics) {
    for (const Diagnostic& d : diagnostics)
        printLine(stderr, formatDiagnostic(path, d));
}

int build(const QString& source, const QString& output) {
    const std::optional<QByteArray> text = readWhole(source);
    if (!text)
        return Trouble;
    const FareCsv::Result result = FareCsv::read(*text);
    report(source, result.diagnostics);
    if (hasErrors(result.diagnostics))
        return Findings;
    return writeWhole(output, Hy3File::write(result.records)) ? Success : Trouble;
}

int dump(const QString& input, const QString& output) {
    const std::optional<QByteArray> bytes = readWhole(input);
    if (!bytes)
        return Trouble;
    const Diagnostics problems = FareCsv::checkFareFile(*bytes);
    if (hasErrors(problems)) {
        report(input, problems);
        return Findings;
    }
    Diagnostics warnings;
    const QByteArray csv = FareCsv::write(Hy3File::parse(*bytes).records, warnings);
    report(input, warnings);
    if (output.isEmpty()) {
        std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
        return Success;
    }
    return writeWhole(output, csv) ? Success : Trouble;
}

int check(const QStringList& paths) {
    int worst = Success;
    for (const QString& path : paths) {
        const std::optional<QByteArray> bytes = readWhole(path);
        if (!bytes) {
            worst = Trouble;
            continue;
        }
        const Diagnostics diagnostics = path.endsWith(QStringLiteral(".hy3"), Qt::CaseInsensitive)
                                            ? FareCsv::checkFareFile(*bytes)
                                            : FareCsv::read(*bytes).diagnostics;
        report(path, diagnostics);
        if (hasErrors(diagnostics) && worst == Success)
            worst = Findings;
    }
    return worst;
}

int tape(const QString& source, const QString& output) {
    const std::optional<QByteArray> text = readWhole(source);
    if (!text)
        return Trouble;
    const TapeCsv::Result result = TapeCsv::convert(*text);
    report(source, result.diagnostics);
    if (hasErrors(result.diagnostics))
        return Findings;
    return writeWhole(output, result.cp932) ? Success : Trouble;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString command = args.value(0);
    if (command == QLatin1String("build") && args.size() == 3)
        return build(args[1], args[2]);
    if (command == QLatin1String("dump") && (args.size() == 2 || args.size() == 3))
        return dump(args[1], args.value(2));
    if (command == QLatin1String("check") && args.size() >= 2)
        return check(args.mid(1));
    if (command == QLatin1String("tape") && args.size() == 3)
        return tape(args[1], args[2]);
    return usage();
}
