/*
 * Looks up how texts are spoken on a worker thread and keeps the answers. A question about an
 * unknown text joins a queue; the next turn of the event loop hands the whole queue to one worker,
 * and its finish stores the answers, signals the tables and starts on what was queued meanwhile.
 * One lookup runs at a time. The worker has its own copies of the reader and the texts and shares
 * just the answer list, which is read after it has finished.
 */
#include "ReadingLookup.h"

#include "DataIo.h"
#include "SpokenReading.h"

#include <QThread>
#include <QTimer>

ReadingLookup::ReadingLookup(Reader reader, QObject* parent)
    : QObject(parent), reader_(std::move(reader)) {}

ReadingLookup::~ReadingLookup() {
    if (running_) {
        // The runs have a time limit of their own.
        running_->wait();
        delete running_;
    }
}

ReadingLookup::Reader ReadingLookup::spokenReadings(const QString& tapeFolder) {
    SpokenReading::Engine engine;
    engine.userReadings = SpeechText::readingsFile(readingsFile(tapeFolder));
    return [engine](const QStringList& texts) { return SpokenReading::of(engine, texts); };
}

QString ReadingLookup::readingsFile(const QString& tapeFolder) {
    return DataIo::folderPrefix(tapeFolder) + QStringLiteral("yomi.csv");
}

void ReadingLookup::setReader(Reader reader) {
    reader_ = std::move(reader);
    known_.clear();
    // A run under way is left to finish, and lookupFinished() then throws its answers away.
    runningIsStale_ = running_ != nullptr;
    emit readingsArrived();
}

QString ReadingLookup::reading(const QString& text) const {
    const auto found = known_.constFind(text);
    if (found != known_.constEnd())
        return *found;
    want(text);
    return {};
}

void ReadingLookup::prefetch(const QStringList& texts) {
    for (const QString& text : texts)
        want(text);
}

void ReadingLookup::want(const QString& text) const {
    // A text stays in pending_ until it is answered, so repainting a table does not queue it
    // twice.
    if (text.isEmpty() || known_.contains(text) || pending_.contains(text))
        return;
    pending_.insert(text);
    wanted_.append(text);
    if (!startPending_ && !running_) {
        startPending_ = true;
        // Asked from a table's painting: the lookup starts once the painting is done.
        QTimer::singleShot(0, const_cast<ReadingLookup*>(this), &ReadingLookup::startLookup);
    }
}

void ReadingLookup::startLookup() {
    startPending_ = false;
    if (running_ || wanted_.isEmpty() || !reader_)
        return;
    asked_ = std::exchange(wanted_, {});
    answers_ = std::make_shared<std::vector<std::optional<QString>>>();
    running_ = QThread::create(
        [reader = reader_, texts = asked_, answers = answers_] { *answers = reader(texts); });
    connect(running_, &QThread::finished, this, &ReadingLookup::lookupFinished);
    running_->start();
}

void ReadingLookup::lookupFinished() {
    running_->deleteLater();
    running_ = nullptr;
    if (std::exchange(runningIsStale_, false)) {
        // Still wanted, now of the new reader.
        wanted_ = std::exchange(asked_, {}) + wanted_;
        startLookup();
        return;
    }
    for (qsizetype i = 0; i < asked_.size(); ++i) {
        const std::optional<QString> answer =
            size_t(i) < answers_->size() ? (*answers_)[size_t(i)] : std::nullopt;
        // A text without a reading is not asked for again.
        known_.insert(asked_[i], answer.value_or(QString()));
        pending_.remove(asked_[i]);
    }
    asked_.clear();
    // running_ is already null here, so a table that asks during this signal may set the timer.
    // The call below then starts at once, and the timer finds a lookup running or nothing wanted.
    emit readingsArrived();
    startLookup();
}
