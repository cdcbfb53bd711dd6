// hy3tool: fare data files ("N.hy3") from readable CSV and back, checks of both, the
// announcement lists ("Ntp.csv") from UTF-8 sources, and both from a trip of a GTFS(-JP) feed.
// The build makes the sample routes with it.
//
// Exit status: 0 done, 1 findings (nothing written), 2 wrong use or a file that cannot be read
// or written. Only regular files are read: a pipe, a device or a folder is status 2 at once,
// and so is a text source above 64 MiB. Of a fare data file only the records are read, so a
// huge one is checked as quickly as its records allow (status 0 or 1 by what they hold).
#include "FareCsv.h"
#include "GtfsImport.h"
#include "RegularFile.h"
#include "SpokenReading.h"
#include "TapeCsv.h"
#include "ToolOutput.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <new>
#include <optional>

namespace {

using namespace ToolOutput;

int usage() {
    printLine(stderr,
              QStringLiteral(
                  "使い方:\n"
                  "  hy3tool build SOURCE.csv OUTPUT.hy3   CSV(UTF-8)から運賃データファイル"
                  "を作ります\n"
                  "  hy3tool dump INPUT.hy3 [OUTPUT.csv]   運賃データファイルをCSV(UTF-8)"
                  "にします(OUTPUTがなければ標準出力へ)\n"
                  "  hy3tool check FILE...                 CSVまたは.hy3を検査します\n"
                  "  hy3tool tape SOURCE.csv OUTPUT.csv    放送文のCSV(UTF-8)を放送用データ"
                  "(CP932、CR LF)にします\n"
                  "  hy3tool gtfs FEED ROUTE_OR_TRIP [OUT_FOLDER] [--route-number N] "
                  "[--direction 0|1]\n"
                  "                                        [--tickets stop|section]\n"
                  "                                        GTFS(-JP)のフィード(zipかフォルダー)"
                  "の便からN.hy3とNtp.csvを作ります\n"
                  "  hy3tool gtfs FEED --list [--tickets stop|section]\n"
                  "                                        フィードの系統を方向ごとに一行ずつ示し"
                  "ます\n"
                  "  hy3tool gtfs FEED --yomi OUT.csv       フィードの停留所名とその読みを"
                  "読みのファイル(yomi.csv)にします\n"
                  "  hy3tool yomi [--yomi FILE] [TEXT...]   放送文を読み上げる読み(カタカナ)を"
                  "1行ずつ示します(TEXTがなければ標準入力の各行)"));
    return Trouble;
}

// A text source of 301 stops with the longest names (32767 half-width kana, three bytes each
// in UTF-8) and every column written out takes about 30 MB; twice that leaves room for comments.
constexpr qint64 MaxSourceBytes = qint64(64) << 20;

void cannotRead(const QString& path, const QString& reason) {
    printLine(stderr, QStringLiteral("%1: 読み込めません: %2").arg(path, reason));
}

QString openProblem(const RegularFile::Opened& opened) {
    using Status = RegularFile::Opened::Status;
    switch (opened.status) {
    case Status::Opened:
        return {};
    case Status::Folder:
        return QStringLiteral("フォルダーです");
    case Status::NotRegular:
        return QStringLiteral("通常のファイルではありません(パイプや装置など)");
    case Status::Missing:
    case Status::Unreachable:
    case Status::Refused:
        break;
    }
    return RegularFile::errorText(opened.error);
}

// Opens a regular file for reading; a message and no size otherwise.
std::optional<qint64> openForReading(const QString& path, QFile& file) {
    const RegularFile::Opened opened = RegularFile::open(path, file);
    if (opened.status != RegularFile::Opened::Status::Opened) {
        cannotRead(path, openProblem(opened));
        return std::nullopt;
    }
    return opened.size;
}

std::optional<QByteArray> readWhole(const QString& path) {
    QFile file;
    const std::optional<qint64> size = openForReading(path, file);
    if (!size)
        return std::nullopt;
    if (*size > MaxSourceBytes) {
        cannotRead(path, QStringLiteral("%1バイトあります(テキストは%2バイトまで)")
                             .arg(*size)
                             .arg(MaxSourceBytes));
        return std::nullopt;
    }
    // As long as it was when looked at, even if it grows meanwhile.
    QByteArray bytes = file.read(*size);
    if (file.error() != QFileDevice::NoError) {
        cannotRead(path, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

struct FareFile {
    QByteArray records; // the count and the records, as far as the file holds them
    qint64 size = 0;    // the whole file's length
};

// Of a fare data file only what the fare table would read.
std::optional<FareFile> readFareFile(const QString& path) {
    QFile file;
    const std::optional<qint64> size = openForReading(path, file);
    if (!size)
        return std::nullopt;
    std::optional<QByteArray> records = Hy3File::readNeededBytes(file, Hy3File::MaxTableRecords);
    if (!records) {
        cannotRead(path, file.errorString());
        return std::nullopt;
    }
    return FareFile{std::move(*records), *size};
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
    return saveWhole(output, Hy3File::write(result.records)) ? Success : Trouble;
}

int dump(const QString& input, const QString& output) {
    const std::optional<FareFile> fares = readFareFile(input);
    if (!fares)
        return Trouble;
    const Diagnostics problems = FareCsv::checkFareFile(fares->records, fares->size);
    if (hasErrors(problems)) {
        report(input, problems);
        return Findings;
    }
    Diagnostics warnings;
    const QByteArray csv = FareCsv::write(Hy3File::parse(fares->records).records, warnings);
    report(input, warnings);
    if (output.isEmpty()) {
        std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
        return Success;
    }
    return saveWhole(output, csv) ? Success : Trouble;
}

// The findings of one file, or no value when it cannot be read.
std::optional<Diagnostics> checkFile(const QString& path) {
    if (path.endsWith(QStringLiteral(".hy3"), Qt::CaseInsensitive)) {
        const std::optional<FareFile> fares = readFareFile(path);
        if (!fares)
            return std::nullopt;
        return FareCsv::checkFareFile(fares->records, fares->size);
    }
    const std::optional<QByteArray> text = readWhole(path);
    if (!text)
        return std::nullopt;
    return FareCsv::read(*text).diagnostics;
}

int check(const QStringList& paths) {
    int worst = Success;
    for (const QString& path : paths) {
        const std::optional<Diagnostics> diagnostics = checkFile(path);
        if (!diagnostics) {
            worst = Trouble;
            continue;
        }
        report(path, *diagnostics);
        if (hasErrors(*diagnostics) && worst == Success)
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
    return saveWhole(output, result.cp932) ? Success : Trouble;
}

struct GtfsArguments {
    QString feed, select, outFolder = QStringLiteral(".");
    QString routeNumber;
    std::optional<int> direction;
    GtfsImport::TicketRule tickets = GtfsImport::TicketRule::Automatic;
    bool list = false; // only list the feed's routes
};

std::optional<GtfsImport::TicketRule> ticketRule(const QString& value) {
    if (value == u"stop")
        return GtfsImport::TicketRule::ByStop;
    if (value == u"section")
        return GtfsImport::TicketRule::BySection;
    return std::nullopt;
}

std::optional<GtfsArguments> parseGtfsArguments(const QStringList& args) {
    GtfsArguments parsed;
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool takesValue =
            arg == u"--route-number" || arg == u"--direction" || arg == u"--tickets";
        if (takesValue && i + 1 >= args.size())
            return std::nullopt;
        if (arg == u"--route-number") {
            parsed.routeNumber = args[++i];
        } else if (arg == u"--direction") {
            const QString value = args[++i];
            if (value != u"0" && value != u"1")
                return std::nullopt;
            parsed.direction = value.toInt();
        } else if (arg == u"--tickets") {
            const std::optional<GtfsImport::TicketRule> rule = ticketRule(args[++i]);
            if (!rule)
                return std::nullopt;
            parsed.tickets = *rule;
        } else if (arg == u"--list") {
            parsed.list = true;
        } else {
            positional << arg;
        }
    }
    if (parsed.list ? positional.size() != 1 : positional.size() < 2 || positional.size() > 3)
        return std::nullopt;
    parsed.feed = positional[0];
    parsed.select = positional.value(1);
    if (positional.size() == 3)
        parsed.outFolder = positional[2];
    return parsed;
}

using GtfsImport::routeNumber;

std::unique_ptr<GtfsFeed> openFeed(const QString& path) {
    QString problem;
    std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(path, problem);
    if (!feed)
        cannotRead(path, problem);
    return feed;
}

void printFindings(const QString& feed, const FeedFindings& findings) {
    for (const FeedFinding& finding : findings)
        printLine(stderr, formatDiagnostic(feed + u'/' + finding.file, finding.diagnostic));
}

// One line a route and direction on standard output, the findings on standard error.
int gtfsList(const GtfsArguments& args) {
    const std::unique_ptr<GtfsFeed> feed = openFeed(args.feed);
    if (!feed)
        return Trouble;
    const GtfsImport::Listing listing = GtfsImport::list(*feed, args.tickets);
    printFindings(args.feed, listing.findings);
    if (!listing.unreadable.isEmpty()) {
        cannotRead(args.feed, listing.unreadable);
        return Trouble;
    }
    for (const GtfsImport::ListedRoute& route : listing.routes)
        printLine(stdout, GtfsImport::listLine(route));
    // A route that cannot be made is listed as such; only a feed that cannot be read is a finding.
    return listing.routes.empty() && hasErrors(listing.findings) ? Findings : Success;
}

// `gtfs FEED --yomi OUT.csv`: the feed's published readings of its stop names as a yomi.csv.
int gtfsReadings(const QString& feedPath, const QString& output) {
    const std::unique_ptr<GtfsFeed> feed = openFeed(feedPath);
    if (!feed)
        return Trouble;
    const GtfsImport::ReadingsList list = GtfsImport::readingsList(*feed);
    printFindings(feedPath, list.findings);
    if (!list.unreadable.isEmpty()) {
        cannotRead(feedPath, list.unreadable);
        return Trouble;
    }
    if (list.cp932.isEmpty())
        return Findings;
    if (!saveWhole(output, list.cp932))
        return Trouble;
    printLine(stdout, QStringLiteral("読み: %1件、出力: %2").arg(list.names).arg(output));
    return Success;
}

int gtfs(const GtfsArguments& args) {
    if (!args.routeNumber.isEmpty() && !routeNumber(args.routeNumber)) {
        printLine(stderr, QStringLiteral("--route-number「%1」は5桁までの数字ではありません")
                              .arg(args.routeNumber));
        return Trouble;
    }
    const std::unique_ptr<GtfsFeed> feed = openFeed(args.feed);
    if (!feed)
        return Trouble;
    const GtfsImport::Result result =
        GtfsImport::import(*feed, {args.select, args.direction, args.tickets});
    printFindings(args.feed, result.findings);
    if (!result.unreadable.isEmpty()) {
        cannotRead(args.feed, result.unreadable);
        return Trouble;
    }
    if (result.records.empty())
        return Findings;
    const std::optional<QString> number =
        routeNumber(args.routeNumber.isEmpty() ? result.routeShortName : args.routeNumber);
    if (!number) {
        printLine(stderr, QStringLiteral("系統番号を --route-number で指定して下さい"
                                         "(route_short_name「%1」は5桁までの数字ではありません)")
                              .arg(result.routeShortName));
        return Trouble;
    }
    const GtfsImport::RouteFiles files = GtfsImport::routeFiles(result, *number);
    const QString fares = QDir(args.outFolder).filePath(files.fareName);
    const QString tape = QDir(args.outFolder).filePath(files.tapeName);
    if (!saveWhole(fares, files.fareBytes) || !saveWhole(tape, files.tapeBytes))
        return Trouble;
    for (const QString& line : result.report)
        printLine(stdout, line);
    printLine(stdout, QStringLiteral("出力: %1、%2").arg(fares, tape));
    return Success;
}

// Reads standard input a line at a time, each line to its first MaxLineBytes bytes: enough for
// the SpeechText::MaxTextChars characters that are spoken (four bytes at most each), the rest
// skipped, so that input of any length streams through in bounded memory.
class InputLines {
public:
    static constexpr qint64 MaxLineBytes = qint64(SpeechText::MaxTextChars) * 4;
    bool open() { return in_.open(stdin, QIODevice::ReadOnly); }
    // Up to `count` lines, without their CR LF or LF; none at the end of the input.
    QStringList next(qsizetype count) {
        QStringList lines;
        while (lines.size() < count) {
            // A pipe tells its end only by a read that finds nothing.
            const QByteArray line = in_.readLine(MaxLineBytes + 1);
            if (line.isEmpty())
                break;
            if (!line.endsWith('\n'))
                skipRestOfLine();
            QString text = QString::fromUtf8(line);
            text.remove(u'\r');
            text.remove(u'\n');
            lines << text;
        }
        return lines;
    }

private:
    void skipRestOfLine() {
        for (QByteArray rest = in_.readLine(MaxLineBytes + 1);
             !rest.isEmpty() && !rest.endsWith('\n'); rest = in_.readLine(MaxLineBytes + 1)) {
        }
    }
    QFile in_;
};

// Prints each text's reading; false when a line could not be analysed.
bool printReadings(const SpokenReading::Engine& engine, const QStringList& texts) {
    bool all = true;
    for (const std::optional<QString>& reading : SpokenReading::of(engine, texts)) {
        all = all && reading.has_value();
        printLine(stdout, reading.value_or(QString()));
    }
    return all;
}

// `yomi [--yomi FILE] [TEXT...]`: the reading each text is spoken with, one line each.
int yomi(const QStringList& args) {
    SpokenReading::Engine engine;
    QStringList texts = args.mid(1);
    if (texts.value(0) == u"--yomi") {
        if (texts.size() < 2)
            return usage();
        const std::optional<QByteArray> readable = readWhole(texts[1]);
        if (!readable)
            return Trouble;
        engine.userReadings = SpeechText::readingsFile(texts[1]);
        texts = texts.mid(2);
    }
    if (!OpenJTalkSetup::available(engine.options,
                                   OpenJTalkSetup::voiceOrFirst(engine.options, {}))) {
        printLine(stderr, QStringLiteral("hy3tool: 音声合成(Open JTalkと辞書と音声)が"
                                         "見つかりません"));
        return Trouble;
    }
    bool all = true;
    if (!texts.isEmpty()) {
        all = printReadings(engine, texts);
    } else {
        InputLines input;
        if (!input.open())
            return Trouble;
        // A batch keeps every Open JTalk run busy while the lines held stay few.
        for (QStringList batch = input.next(256); !batch.isEmpty(); batch = input.next(256))
            all = printReadings(engine, batch) && all;
    }
    if (all)
        return Success;
    printLine(stderr, QStringLiteral("hy3tool: 読みを得られない行がありました"
                                     "(Open JTalkが異常終了したか時間切れです)"));
    return Trouble;
}

int run(const QStringList& args) {
    const QString command = args.value(0);
    if (command == QLatin1String("build") && args.size() == 3)
        return build(args[1], args[2]);
    if (command == QLatin1String("dump") && (args.size() == 2 || args.size() == 3))
        return dump(args[1], args.value(2));
    if (command == QLatin1String("check") && args.size() >= 2)
        return check(args.mid(1));
    if (command == QLatin1String("tape") && args.size() == 3)
        return tape(args[1], args[2]);
    if (command == QLatin1String("yomi"))
        return yomi(args);
    if (command == QLatin1String("gtfs") && args.size() == 4 && args[2] == u"--yomi")
        return gtfsReadings(args[1], args[3]);
    if (command == QLatin1String("gtfs")) {
        if (const std::optional<GtfsArguments> parsed = parseGtfsArguments(args))
            return parsed->list ? gtfsList(*parsed) : gtfs(*parsed);
    }
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    // The exit status stays 0, 1 or 2 whatever fails.
    try {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return run(args);
    } catch (const std::bad_alloc&) {
        printLine(stderr, QStringLiteral("hy3tool: メモリが足りません"));
    } catch (const std::exception& failure) {
        printLine(stderr, QStringLiteral("hy3tool: 予期しないエラー: %1")
                              .arg(QString::fromLocal8Bit(failure.what())));
    }
    return Trouble;
}
