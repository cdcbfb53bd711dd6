/*
 * Gets readings by running Open JTalk once per line of text and parsing the trace each run leaves.
 * A text is cut into lines that remember its index, and the lines run in batches, each with its
 * own trace file. Every run of a batch is started before the first is waited for; the results are
 * then joined per text in line order. An empty string means nothing to say and no value means
 * failure, and the two are kept apart all the way.
 */
#include "SpokenReading.h"

#include "ProcessGroup.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace SpokenReading {
namespace {

constexpr QChar Pause = u'、';
constexpr QChar Question = u'？';

// The range runs from ァ to ヺ; ー is U+30FC, just past it, so it is tested by itself.
bool isSpokenKana(QChar c) {
    return (c.unicode() >= 0x30A1 && c.unicode() <= 0x30FA) || c == u'ー';
}

// The lines of the trace's "[Text analysis result]" section.
QStringList analysisLines(const QByteArray& trace) {
    const QStringList lines = QString::fromUtf8(trace).split(u'\n');
    QStringList words;
    bool inside = false;
    for (const QString& line : lines) {
        if (line.startsWith(u'[')) {
            inside = line.trimmed() == u"[Text analysis result]";
            continue;
        }
        if (inside && !line.trimmed().isEmpty())
            words << line;
    }
    return words;
}

// A word's pronunciation is its fourth field from the end: the first, the surface, may hold
// commas of its own.
QString pronunciationOf(const QString& word) {
    // With 13 fields the pronunciation is field 9 counted from 0; one comma in the surface makes
    // 14 and moves it to 10, still fourth from the end. A shorter line gives an empty string and
    // so adds nothing.
    const QStringList fields = word.split(u',');
    return fields.size() >= 13 ? fields[fields.size() - 4] : QString();
}

// Runs of pauses become one; ？ stands for a run that holds it.
QString collapsePauses(const QString& spoken) {
    // A pause is held back until a kana follows, which drops leading ones and a trailing 、. For
    // example 、ア、？イ、 becomes ア？イ.
    QString out;
    QChar pending;
    for (QChar c : spoken) {
        if (c == Pause || c == Question) {
            // Once ？ is held, a later 、 in the same run cannot replace it.
            if (pending != Question)
                pending = c;
            continue;
        }
        if (!pending.isNull() && !out.isEmpty())
            out += pending;
        pending = QChar();
        out += c;
    }
    if (pending == Question && !out.isEmpty())
        out += Question;
    return out;
}

struct Line {
    // Index into the caller's texts, by which of() finds the reading this line belongs to.
    qsizetype text = 0;
    QString input;
};

std::vector<Line> linesOf(const Engine& engine, const QStringList& texts) {
    std::vector<Line> lines;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The length limit comes first, so it counts characters of the text as written, not of its
        // kana. A text without parts adds no line and keeps its empty reading.
        const QString text = SpeechText::applyReadings(
            SpeechText::withinLength(texts[i]), engine.userReadings, PlaceNameList::installed());
        for (const QString& part : SpeechText::parts(text))
            lines.push_back({i, part});
    }
    return lines;
}

// A process that failed to start is returned too: waiting for it fails, so finishRun gives no
// value.
std::unique_ptr<QProcess> startRun(const OpenJTalkOptions& options, const QString& voice,
                                   const QString& input, const QString& trace) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(options.program);
    process->setArguments({QStringLiteral("-x"), options.dictionary, QStringLiteral("-m"), voice,
                           QStringLiteral("-ot"), trace});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::startInOwnGroup(*process);
    process->start();
    if (process->waitForStarted()) {
        // Without an event loop the text goes out only when asked to, and the runs would wait
        // for each other.
        process->write(input.toUtf8() + '\n');
        process->waitForBytesWritten();
        // Gives the engine the end of its input.
        process->closeWriteChannel();
    }
    return process;
}

// The run's reading; no value when it did not end by itself in time. One that ended with an
// error and wrote no analysis had nothing to say.
std::optional<QString> finishRun(QProcess& process, const QString& trace, int timeLimitMs) {
    // Read before the wait, because processId() is 0 once the process has ended.
    const qint64 pid = process.processId();
    // The limit counts from this call, not from the start of the run, so later runs of a batch
    // have had longer.
    if (!process.waitForFinished(timeLimitMs)) {
        ProcessGroup::end(process);
        process.waitForFinished(5000);
        return std::nullopt;
    }
    ProcessGroup::endRest(pid);
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return fromTrace(file.readAll());
}

} // namespace

QString fromTrace(const QByteArray& trace) {
    QString spoken;
    for (const QString& word : analysisLines(trace)) {
        const QString pronunciation = pronunciationOf(word);
        // Tested before the kana filter below, which would drop both marks.
        if (pronunciation == Pause || pronunciation == Question) {
            spoken += pronunciation;
            continue;
        }
        for (QChar c : pronunciation) {
            if (isSpokenKana(c))
                spoken += c;
        }
    }
    return collapsePauses(spoken);
}

std::vector<std::optional<QString>> of(const Engine& engine, const QStringList& texts) {
    // Each reading starts as an empty string, not as no value, so that lines can be added to it.
    std::vector<std::optional<QString>> readings(size_t(texts.size()), QString());
    const QString voice = OpenJTalkSetup::voiceOrFirst(engine.options, {});
    QTemporaryDir traces;
    if (!OpenJTalkSetup::available(engine.options, voice) || !traces.isValid())
        return std::vector<std::optional<QString>>(size_t(texts.size()));
    const std::vector<Line> lines = linesOf(engine, texts);
    // At least 1, as a step of 0 would never end the loop. With 6 processes, 8 lines run as 0 to
    // 5, then 6 and 7.
    const size_t batch = size_t(std::max(engine.processes, 1));
    for (size_t first = 0; first < lines.size(); first += batch) {
        const size_t end = std::min(lines.size(), first + batch);
        std::vector<std::unique_ptr<QProcess>> runs;
        for (size_t i = first; i < end; ++i)
            runs.push_back(startRun(engine.options, voice, lines[i].input,
                                    traces.filePath(QStringLiteral("%1.txt").arg(i))));
        for (size_t i = first; i < end; ++i) {
            // One failed line clears the whole text's reading, and lines after it find no value to
            // add to, so it stays cleared.
            std::optional<QString>& reading = readings[size_t(lines[i].text)];
            const std::optional<QString> line =
                finishRun(*runs[i - first], traces.filePath(QStringLiteral("%1.txt").arg(i)),
                          engine.options.synthesisTimeLimitMs);
            if (!line)
                reading.reset();
            else if (reading)
                *reading += (reading->isEmpty() ? QString() : QString(Pause)) + *line;
        }
    }
    // Joining puts 、 between lines even after ？ or before an empty line; this pass merges or drops
    // those.
    for (auto& reading : readings) {
        if (reading)
            reading = collapsePauses(*reading);
    }
    return readings;
}

} // namespace SpokenReading
