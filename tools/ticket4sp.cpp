// ticket4sp: for plug-in authors. "check" reads a ticket plug-in ("*.4SP") as the program does
// and reports the first error, or else warns of each text the drawing cuts; "render" draws its
// ticket into a PNG exactly as the panel's preview draws it.
//
// Exit status: 0 usable (and drawn), also with warnings (FILE:LINE: 警告: …), 1 the plug-in is
// refused (the error is printed as FILE:LINE: エラー: …), 2 wrong use or an image that cannot
// be written.
#include "QtCompanion.h"
#include "TicketDrawing.h"
#include "TicketPlugin.h"
#include "ToolOutput.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <limits>
#include <map>
#include <optional>

namespace {

using namespace ToolOutput;

int usage() {
    printLine(stderr,
              QStringLiteral(
                  "使い方:\n"
                  "  ticket4sp check PLUGIN.4SP [--stop NAME] [--date yyyy/mm/dd] ...\n"
                  "      プラグインを読み、最初のエラーを FILE:LINE: エラー: … の形で示します\n"
                  "      使えるときは、枠に収まらず切れる文字を FILE:LINE: 警告: … で示します\n"
                  "      (値は render と同じ指定で、ないものは仮の値です)\n"
                  "  ticket4sp render PLUGIN.4SP OUT.png [--stop NAME] [--date yyyy/mm/dd]\n"
                  "                   [--time hh:mm:ss] [--route N] [--ticket N] [--row N]\n"
                  "                   [--company N]\n"
                  "      操作盤のプレビューと同じ整理券をPNGに描きます"));
    return Trouble;
}

// The plug-in as the program reads it; nothing, with its first error printed, when refused.
std::optional<TicketPlugin> readPlugin(const QString& path) {
    PluginReadResult result = TicketPluginReader::read(path);
    if (const PluginError* error = std::get_if<PluginError>(&result)) {
        printLine(stderr, TicketPluginReader::formatError(path, *error));
        return std::nullopt;
    }
    return std::get<TicketPlugin>(std::move(result));
}

// Warns of each text that the ticket drawn with these values cuts: a usable plug-in all the
// same, whose fault shows only on paper.
void warnOfCutTexts(const QString& path, const TicketPlugin& plugin, const TicketFields& fields) {
    for (const TicketDrawing::CutText& cut : TicketDrawing::cutTexts(plugin, fields))
        // One pass: a '%' in the path or the text stays as it is.
        printLine(stderr, QStringLiteral("%1:%2: 警告: 「%3」は枠（%4×%5）に収まらず切れます")
                              .arg(path, QString::number(cut.item->textLine), cut.text,
                                   QString::number(cut.item->rect.width()),
                                   QString::number(cut.item->rect.height())));
}

// A number within [low, high]; nothing otherwise.
std::optional<qint64> boundedNumber(const QString& text, qint64 low, qint64 high) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

bool hasForm(const QString& text, const QString& pattern) {
    return QRegularExpression(QStringLiteral("^%1$").arg(pattern)).match(text).hasMatch();
}

// The values of the drawn stop: those given, the others made up (today's date and the time now).
std::optional<TicketFields> readFields(const QStringList& options) {
    const QDateTime now = QDateTime::currentDateTime();
    TicketFields fields{QStringLiteral("市役所前"),
                        now.date().toString(QStringLiteral("yyyy/MM/dd")),
                        now.time().toString(QStringLiteral("HH:mm:ss")),
                        1,
                        1,
                        1,
                        0};
    constexpr qint64 low16 = std::numeric_limits<int16_t>::min();
    constexpr qint64 high16 = std::numeric_limits<int16_t>::max();
    for (qsizetype i = 0; i < options.size(); i += 2) {
        if (i + 1 >= options.size())
            return std::nullopt;
        const QString& name = options[i];
        const QString& value = options[i + 1];
        if (name == u"--stop") {
            fields.stopName = value;
        } else if (name == u"--date") {
            if (!hasForm(value, QStringLiteral("\\d{4}/\\d{2}/\\d{2}")))
                return std::nullopt;
            fields.dateText = value;
        } else if (name == u"--time") {
            if (!hasForm(value, QStringLiteral("\\d{2}:\\d{2}:\\d{2}")))
                return std::nullopt;
            fields.timeText = value;
        } else if (name == u"--route") {
            const auto n = boundedNumber(value, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max());
            if (!n)
                return std::nullopt;
            fields.routeNumber = int32_t(*n);
        } else {
            const std::map<QString, int16_t*> shortNumbers{
                {QStringLiteral("--ticket"), &fields.ticketNumber},
                {QStringLiteral("--row"), &fields.row},
                {QStringLiteral("--company"), &fields.companyIndex}};
            const auto target = shortNumbers.find(name);
            const auto n = boundedNumber(value, low16, high16);
            if (target == shortNumbers.end() || !n)
                return std::nullopt;
            *target->second = int16_t(*n);
        }
    }
    return fields;
}

int render(const QString& path, const QString& output, const QStringList& options) {
    const std::optional<TicketFields> fields = readFields(options);
    if (!fields)
        return usage();
    if (!readPlugin(path))
        return Findings;
    // Through the companion, as the panel: a white picture of the ticket's size drawn into.
    QtCompanion companion;
    PluginInfo info;
    if (companion.Qv4_GetPlgInfo(path, info) == 0)
        return Findings;
    QImage ticket(info.width, info.height, QImage::Format_RGB32);
    ticket.fill(Qt::white);
    companion.Qv4_DrawSeiriken(path, ticket, fields->stopName, fields->dateText, fields->timeText,
                               fields->routeNumber, fields->ticketNumber, fields->row,
                               fields->companyIndex);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (!ticket.save(&png, "PNG")) {
        printLine(stderr, QStringLiteral("%1: 書き込めません").arg(output));
        return Trouble;
    }
    return saveWhole(output, png.data()) ? Success : Trouble;
}

int checkWithFields(const QString& path, const QStringList& options) {
    const std::optional<TicketFields> fields = readFields(options);
    if (!fields)
        return usage();
    const std::optional<TicketPlugin> plugin = readPlugin(path);
    if (!plugin)
        return Findings;
    warnOfCutTexts(path, *plugin, *fields);
    return Success;
}

int run(const QStringList& args) {
    if (args.size() >= 2 && args[0] == u"check")
        return checkWithFields(args[1], args.mid(2));
    if (args.size() >= 3 && args[0] == u"render")
        return render(args[1], args[2], args.mid(3));
    return usage();
}

// Qt's own notes about the session (a missing runtime folder and the like) would stand among
// the findings; the tool prints only its own lines.
void dropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printLine(stderr, text);
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(dropQtNotes);
    // Fonts need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    return run(args);
}
