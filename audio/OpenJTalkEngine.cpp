#include "OpenJTalkEngine.h"

#include "AppIdentity.h"
#include "FreedMemory.h"
#include "ProcessGroup.h"
#include "SoundEngine.h"
#include "SpeechVoiceStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

namespace {

// The format and the samples of a RIFF WAVE file as Open JTalk writes it.
struct Wave {
    QByteArray format; // the "fmt " chunk's body
    QByteArray samples;
};

Wave readWave(const QByteArray& bytes) {
    Wave wave;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return wave;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const QByteArray body = bytes.mid(at + 8, size);
        if (id == "fmt ")
            wave.format = body;
        else if (id == "data")
            wave.samples = body;
        at += 8 + size + (size & 1);
    }
    return wave;
}

QByteArray littleEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray writeWave(const QByteArray& format, const QByteArray& samples) {
    return "RIFF" + littleEndian32(quint32(4 + 8 + format.size() + 8 + samples.size())) + "WAVE" +
           "fmt " + littleEndian32(quint32(format.size())) + format + "data" +
           littleEndian32(quint32(samples.size())) + samples;
}

QString tempFolderOf(const OpenJTalkOptions& options) {
    return options.tempFolder.isEmpty() ? QDir::tempPath() : options.tempFolder;
}

// What is spoken of a text, said on the error output when it is less than the whole.
QString spokenPartOf(const QString& text) {
    QString spoken = SpeechText::withinLength(text);
    if (spoken.size() < text.size())
        qWarning("放送文が%lld文字を超えるため、初めの%lld文字だけを読み上げます。",
                 qlonglong(SpeechText::MaxTextChars), qlonglong(SpeechText::MaxTextChars));
    return spoken;
}

} // namespace

struct OpenJTalkEngine::Synthesis {
    QString text;
    QString key;
    QStringList parts;
    std::vector<Wave> waves;
    int remaining = 0;
    bool done = false;
    QString path; // the joined speech; empty when there was nothing to say
    int64_t bytes = 0;
    uint64_t lastUse = 0;
};

OpenJTalkEngine::OpenJTalkEngine(SoundEngine& sound, OpenJTalkOptions options, SpeechVoice voice)
    : sound_(sound), options_(std::move(options)),
      voice_(SpeechVoiceRanges::clamped(std::move(voice))),
      folder_(tempFolderOf(options_), AppIdentity::executableBaseName()),
      placeNamesRead_(std::async(std::launch::async, [] {
          PlaceNameList::installed();
          // What reading the lists took, where their copy could not be used (the files' text,
          // the first hashes, the copy's bytes), is gone: its pages go back.
          FreedMemory::giveBack();
      })) {}

OpenJTalkEngine::~OpenJTalkEngine() {
    // Every process of the engine, also one whose text was stopped and is not yet reaped.
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
        ProcessGroup::end(*process);
        process->waitForFinished(5000);
    }
    if (!sound_.isShutDown())
        sound_.close(options_.soundVoice);
}

bool OpenJTalkEngine::available() const {
    return OpenJTalkSetup::available(options_, chosenVoiceFile());
}

QStringList OpenJTalkEngine::voices() const {
    return OpenJTalkSetup::voices(options_);
}

QString OpenJTalkEngine::chosenVoiceFile() const {
    return OpenJTalkSetup::voiceOrFirst(options_, voice_.voiceFile);
}

void OpenJTalkEngine::setVoice(const SpeechVoice& voice) {
    voice_ = SpeechVoiceRanges::clamped(voice);
}

void OpenJTalkEngine::useReadingsFile(const QString& path) {
    setUserReadings(SpeechText::readingsFile(path));
}

void OpenJTalkEngine::setUserReadings(SpeechText::Readings readings) {
    if (readings == userReadings_)
        return;
    userReadings_ = std::move(readings);
    forgetFinished(); // they were read the old way
}

void OpenJTalkEngine::forgetFinished() {
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (!it->second->done || it->first == wantedKey_) {
            ++it;
            continue;
        }
        it = drop(it);
    }
}

OpenJTalkEngine::KeptMap::iterator OpenJTalkEngine::drop(KeptMap::iterator it) {
    keptBytes_ -= it->second->bytes;
    if (!it->second->path.isEmpty())
        QFile::remove(it->second->path);
    return kept_.erase(it);
}

QString OpenJTalkEngine::keyOf(const QString& text) const {
    return QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f")
               .arg(chosenVoiceFile())
               .arg(voice_.speed)
               .arg(voice_.pitch)
               .arg(voice_.volumeDb) +
           SpeechText::withinLength(text);
}

void OpenJTalkEngine::speak(const QString& text) {
    wantedKey_ = keyOf(text);
    lastSpoken_ = text;
    Synthesis& synthesis = synthesisOf(text);
    synthesis.lastUse = ++useCounter_;
    if (synthesis.done)
        play(synthesis);
    else
        putFirst(synthesis.key); // it may have been waiting as one made ready ahead
    lookAheadFrom(text);
    startWaiting();
}

void OpenJTalkEngine::stop() {
    const QString stopped = std::exchange(wantedKey_, QString());
    cancel(stopped);
    sound_.close(options_.soundVoice);
    startWaiting();
}

bool OpenJTalkEngine::isSpeaking() const {
    if (wantedKey_.isEmpty())
        return false;
    const auto it = kept_.find(wantedKey_);
    return (it != kept_.end() && !it->second->done) || sound_.isPlaying(options_.soundVoice);
}

void OpenJTalkEngine::showSettings(QWidget* owner, const QString& title) {
    if (!voiceChooser_)
        return;
    const SpeechVoice before = voice_;
    const std::optional<SpeechVoice> chosen = voiceChooser_(*this, owner, title);
    if (!chosen) {
        setVoice(before); // a try-out changed it
        return;
    }
    setVoice(*chosen);
    if (!options_.settingsFile.isEmpty())
        SpeechVoiceStore::save(options_.settingsFile, voice_);
    getAheadAgain();
}

// What was made ready ahead was made with the old voice.
void OpenJTalkEngine::getAheadAgain() {
    if (tape_.contains(lastSpoken_))
        lookAheadFrom(lastSpoken_);
    else
        prepare(tape_);
}

void OpenJTalkEngine::prepare(const QStringList& texts) {
    tape_ = texts;
    waiting_.clear();
    // The first entry first: it is the one "送り" asks for next.
    for (qsizetype i = 0; i < std::min<qsizetype>(texts.size(), options_.lookAhead + 1); ++i)
        waiting_ << texts[i];
    startWaiting();
}

bool OpenJTalkEngine::isReady(const QString& text) const {
    const auto it = kept_.find(keyOf(text));
    return it != kept_.end() && it->second->done;
}

void OpenJTalkEngine::lookAheadFrom(const QString& text) {
    const qsizetype at = tape_.indexOf(text);
    if (at < 0)
        return;
    waiting_.clear();
    for (qsizetype i = at + 1; i <= at + options_.lookAhead && i < tape_.size(); ++i)
        waiting_ << tape_[i];
    if (at > 0)
        waiting_ << tape_[at - 1]; // for "戻し"
    startWaiting();
}

OpenJTalkEngine::Synthesis& OpenJTalkEngine::synthesisOf(const QString& text) {
    const QString key = keyOf(text);
    auto it = kept_.find(key);
    if (it != kept_.end())
        return *it->second;
    auto synthesis = std::make_unique<Synthesis>();
    synthesis->text = text;
    synthesis->key = key;
    synthesis->lastUse = ++useCounter_;
    const PlaceNameList& placeNames = PlaceNameList::installed();
    synthesis->parts =
        SpeechText::parts(SpeechText::applyReadings(spokenPartOf(text), userReadings_, placeNames));
    placeNames.releasePages();
    synthesis->waves.resize(size_t(synthesis->parts.size()));
    synthesis->remaining = int(synthesis->parts.size());
    Synthesis& made = *kept_.emplace(key, std::move(synthesis)).first->second;
    if (made.remaining == 0)
        finish(made);
    else
        queueLines(made);
    return made;
}

void OpenJTalkEngine::queueLines(const Synthesis& synthesis) {
    for (int part = 0; part < synthesis.parts.size(); ++part)
        queue_.push_back({synthesis.key, part});
}

void OpenJTalkEngine::putFirst(const QString& key) {
    std::stable_partition(queue_.begin(), queue_.end(),
                          [&key](const Line& line) { return line.key == key; });
}

// The text spoken may take every place; what is made ready ahead only its own share, and a text
// ahead is queued only once the lines before it have all started. A line that ends at once (its
// program missing) comes back here: the loop below goes on with what it left.
void OpenJTalkEngine::startWaiting() {
    if (starting_)
        return;
    starting_ = true;
    const int all = std::max(options_.processes, 1);
    const int ahead = std::clamp(options_.backgroundProcesses, 0, all);
    for (;;) {
        if (!queue_.empty()) {
            const int places = queue_.front().key == wantedKey_ ? all : std::max(ahead, 1);
            if (runningProcesses() >= places)
                break;
            const Line line = queue_.front();
            queue_.pop_front();
            startLine(line);
        } else if (!waiting_.isEmpty() && runningProcesses() < ahead) {
            synthesisOf(waiting_.takeFirst());
        } else {
            break;
        }
    }
    starting_ = false;
}

void OpenJTalkEngine::startLine(const Line& line) {
    const QByteArray input = kept_.at(line.key)->parts[line.part].toUtf8() + '\n';
    auto* process = new QProcess(this);
    const QString output = folder_.filePath(QStringLiteral("part-%1.wav").arg(++fileCounter_));
    process->setProgram(options_.program);
    process->setArguments({QStringLiteral("-x"), options_.dictionary, QStringLiteral("-m"),
                           chosenVoiceFile(), QStringLiteral("-r"), QString::number(voice_.speed),
                           QStringLiteral("-fm"), QString::number(voice_.pitch),
                           QStringLiteral("-g"), QString::number(voice_.volumeDb),
                           QStringLiteral("-ow"), output});
    // Its warnings (a line that starts with a pause, say) are of no use to the user.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::startInOwnGroup(*process);
    connect(process, &QProcess::finished, this,
            [this, process](int code, QProcess::ExitStatus status) {
                lineFinished(process, status == QProcess::NormalExit && code == 0);
            });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            lineFinished(process, false);
    });
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    // Killed, it finishes as crashed: the line counts as failed and its place is free.
    connect(limit, &QTimer::timeout, process, [process] { ProcessGroup::end(*process); });
    runs_[process] = {line, 0, output};
    process->start();
    const auto run = runs_.find(process);
    if (run == runs_.end())
        return; // it failed to start, and is done with
    run->second.pid = process->processId();
    limit->start(options_.synthesisTimeLimitMs);
    process->write(input);
    process->closeWriteChannel();
}

void OpenJTalkEngine::lineFinished(QProcess* process, bool ok) {
    const auto run = runs_.find(process);
    if (run == runs_.end())
        return;
    const Run finished = run->second;
    runs_.erase(run);
    ProcessGroup::endRest(finished.pid); // whatever it left running
    process->disconnect(this);
    process->deleteLater();
    QFile file(finished.output);
    const QByteArray wave = ok && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QFile::remove(finished.output);
    const auto it = kept_.find(finished.line.key);
    if (it != kept_.end()) {
        Synthesis& synthesis = *it->second;
        synthesis.waves[size_t(finished.line.part)] = readWave(wave);
        if (--synthesis.remaining == 0)
            finish(synthesis);
    }
    startWaiting();
}

// A text stopped while it is synthesised: its lines are dropped and its processes ended.
void OpenJTalkEngine::cancel(const QString& key) {
    const auto it = kept_.find(key);
    if (it == kept_.end() || it->second->done)
        return;
    std::erase_if(queue_, [&key](const Line& line) { return line.key == key; });
    for (auto run = runs_.begin(); run != runs_.end();) {
        if (run->second.line.key != key) {
            ++run;
            continue;
        }
        QProcess* process = run->first;
        const QString output = run->second.output;
        run = runs_.erase(run);
        process->disconnect(this);
        const auto forget = [process, output] {
            QFile::remove(output); // it may have written some of it before it was ended
            process->deleteLater();
        };
        connect(process, &QProcess::finished, process, forget);
        connect(process, &QProcess::errorOccurred, process, [forget](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                forget();
        });
        ProcessGroup::end(*process);
    }
    drop(it);
}

void OpenJTalkEngine::finish(Synthesis& synthesis) {
    QByteArray format, samples;
    for (const Wave& wave : synthesis.waves) {
        if (wave.samples.isEmpty() || (!format.isEmpty() && wave.format != format))
            continue; // a line with nothing to say, or (never seen) another format
        format = wave.format;
        samples += wave.samples;
    }
    synthesis.waves.clear();
    synthesis.done = true;
    if (!samples.isEmpty()) {
        synthesis.path = folder_.filePath(QStringLiteral("speech-%1.wav").arg(++fileCounter_));
        QFile file(synthesis.path);
        const QByteArray bytes = writeWave(format, samples);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
            synthesis.bytes = bytes.size();
            keptBytes_ += synthesis.bytes;
        } else {
            synthesis.path.clear();
        }
    }
    const QString text = synthesis.text;
    if (synthesis.key == wantedKey_)
        play(synthesis);
    keepWithinBudget();
    emit synthesised(text);
}

void OpenJTalkEngine::play(const Synthesis& synthesis) {
    if (!synthesis.path.isEmpty())
        sound_.play(options_.soundVoice, synthesis.path, SoundType::Wave);
}

void OpenJTalkEngine::keepWithinBudget() {
    while (keptBytes_ > options_.keptBytes) {
        auto oldest = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            // One that holds nothing frees nothing (and may be the one just asked for).
            if (it->second->done && it->second->bytes > 0 && it->first != wantedKey_ &&
                (oldest == kept_.end() || it->second->lastUse < oldest->second->lastUse))
                oldest = it;
        }
        if (oldest == kept_.end())
            return;
        drop(oldest);
    }
}
