/*
 * Holds the current route's announcement list together with the engine that speaks it, and steps
 * through that list. A route set calls ReadTape first, which touches no member, and later
 * CommitTape, which moves the result into entries_, tapeCount_ and tapePos_. TapeNext and TapeBack
 * move tapePos_ and go through announce, which plays the chime, runs the caller's step and speaks
 * the entry. Both the engine and the view may be absent, so their uses are guarded by null checks.
 */
#include "mdlM_Tape.h"

#include <exception>

mdlM_Tape::mdlM_Tape() = default;
mdlM_Tape::~mdlM_Tape() = default;

void mdlM_Tape::CreateSpeechEngine(std::unique_ptr<SpeechEngine> engine) {
    // The null test comes first, so a missing engine is never asked whether it is available. An
    // unavailable one is not kept: it is destroyed with the parameter.
    const bool usable = engine && engine->available();
    engine_ = usable ? std::move(engine) : nullptr;
    SpeechAvailable = usable ? -1 : 0;
    if (!view_)
        return;
    view_->setCaption(usable ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可"));
    view_->setGroupEnabled(usable);
}

void mdlM_Tape::ReleaseSpeechEngine() {
    // From here on the speaking, stopping, settings and preparing calls find no engine and return
    // at once.
    engine_.reset();
}

mdlM_Tape::StagedTape mdlM_Tape::ReadTape(const QString& folder,
                                          const QString& routeText) noexcept {
    try {
        return {folder, TapeFile::readFile(TapeFile::path(folder, routeText))};
    } catch (...) {
        return {folder, std::nullopt};
    }
}

void mdlM_Tape::CommitTape(StagedTape staged) {
    if (!staged.reading) {
        disableGroup();
        return;
    }
    TapeFile::Reading& reading = *staged.reading;
    // Taken over before the ok test, so a list that failed partway still replaces the old one,
    // with its own count and position.
    entries_ = std::move(reading.entries);
    tapeCount_ = reading.lineCount;
    tapePos_ = reading.position;
    if (!reading.ok) {
        disableGroup();
        return;
    }
    if (SpeechAvailable != 0 && view_) {
        view_->setGroupEnabled(true);
        view_->setButtonsEnabled(true);
    }
    // Position 0 lies before entry 1, so the first TapeNext lands on 1.
    tapePos_ = 0;
    // Must follow the move into entries_, because the texts to prepare are collected from there.
    prepareSpeech(staged.folder);
}

void mdlM_Tape::disableGroup() {
    if (view_)
        view_->setGroupEnabled(false);
}

void mdlM_Tape::prepareSpeech(const QString& folder) noexcept {
    if (!engine_)
        return;
    // Like every speech failure, one getting the announcements ready is silent: it never
    // stops a route set whose fares have loaded.
    try {
        engine_->useReadingsFile(folder + QStringLiteral("yomi.csv"));
        QStringList texts;
        for (const TapeEntry& e : entries_)
            texts.append(e.Text);
        engine_->prepare(texts);
    } catch (const std::exception&) {
    }
}

void mdlM_Tape::TapeNext(const PreAnnounceChimes& chimes, const ChimePlayer& play,
                         const std::function<void()>& beforeSpeech) {
    // On entry 3 of 3 this gives 4, which is set back to 3 without chime or speech.
    if (++tapePos_ > tapeCount_) {
        tapePos_ = tapeCount_;
        return;
    }
    const QString chime = chimes.byFlag ? chimeByFlag(chimes, SoundFlag(tapePos_)) : chimes.always;
    announce(chime, QStringLiteral("S3"), chimes, play, beforeSpeech);
}

void mdlM_Tape::TapeBack(const PreAnnounceChimes& chimes, const ChimePlayer& play,
                         const std::function<void()>& beforeSpeech) {
    if (--tapePos_ < 1) {
        tapePos_ = 1;
        return;
    }
    // Stepping back chooses by the entry's flag whatever the options say.
    announce(chimeByFlag(chimes, SoundFlag(tapePos_)), QStringLiteral("S2"), chimes, play,
             beforeSpeech);
}

void mdlM_Tape::announce(const QString& chime, const QString& slot, const PreAnnounceChimes& chimes,
                         const ChimePlayer& play, const std::function<void()>& beforeSpeech) {
    if (!chime.isEmpty())
        play(chime, slot, chimes.sync ? 1 : 0);
    if (beforeSpeech)
        beforeSpeech();
    // The position is read after beforeSpeech has run, so a callback that moved the tape would
    // change which entry is spoken.
    SpeakTapeEntry(tapePos_);
}

QString mdlM_Tape::chimeByFlag(const PreAnnounceChimes& chimes, int16_t flag) {
    // Flag 2 picks index 1; flag 0 or 4 gives an empty name, which announce treats as no chime.
    return flag >= 1 && flag <= 3 ? chimes.byFlagSounds[size_t(flag - 1)] : QString();
}

void mdlM_Tape::SpeakTapeEntry(int32_t position) {
    if (!engine_)
        return;
    engine_->stop();
    engine_->speak(Text(position));
    // The engine's state is not looked at after speaking: stopping whenever it reports speaking
    // would cut every announcement off as it starts.
}

void mdlM_Tape::StopSpeech() {
    if (engine_)
        engine_->stop();
}

void mdlM_Tape::ShowSpeechSettings(QWidget* owner) {
    if (engine_)
        engine_->showSettings(owner, QStringLiteral("音声の調節"));
}

const TapeEntry* mdlM_Tape::entry(int32_t position) const {
    // The count and the vector are filled from separate fields of the reading, so both bounds are
    // checked before position 1 becomes index 0.
    if (position < 1 || position > tapeCount_ || size_t(position) > entries_.size())
        return nullptr;
    return &entries_[size_t(position - 1)];
}

int16_t mdlM_Tape::LinkToData(int32_t position) const {
    const TapeEntry* e = entry(position);
    return e ? e->LinkToData : 0;
}

int16_t mdlM_Tape::SoundFlag(int32_t position) const {
    const TapeEntry* e = entry(position);
    return e ? e->SoundFlag : 0;
}

QString mdlM_Tape::Text(int32_t position) const {
    const TapeEntry* e = entry(position);
    return e ? e->Text : QString();
}
