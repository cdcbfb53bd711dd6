#pragma once

#include "SpeechEngine.h"
#include "TapeFile.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

// What the tape group on the panel shows; the tape drives it.
class TapeGroupView {
public:
    virtual ~TapeGroupView() = default;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setGroupEnabled(bool enabled) = 0;
    // The four buttons together: they are never enabled one by one.
    virtual void setButtonsEnabled(bool enabled) = 0;
};

// The chimes that precede an announcement, as chosen in the options.
struct PreAnnounceChimes {
    bool byFlag = false; // by the entry's flag, otherwise `always` on forward
    bool sync = false;   // the announcement starts once the chime has ended
    QString always;
    std::array<QString, 3> byFlagSounds; // flags 1, 2, 3
};

// Plays a chime: file, slot, wait for its end (non-zero).
using ChimePlayer = std::function<void(const QString&, const QString&, int16_t)>;

// The announcement tape of the current route and the speech engine that reads it. One instance
// lives for the whole run, owned by the application object.
class mdlM_Tape {
public:
    mdlM_Tape();
    ~mdlM_Tape();

    // -1 once a speech engine has been created, 0 without one. Releasing display clear enables
    // the tape group exactly when this is set.
    int16_t SpeechAvailable = 0;

    // The panel's tape group, attached by the panel before the engine is created.
    void attachView(TapeGroupView* view) { view_ = view; }

    // Takes the engine (none, or one that cannot speak, leaves speech off) and sets the group up.
    void CreateSpeechEngine(std::unique_ptr<SpeechEngine> engine);
    void ReleaseSpeechEngine();
    SpeechEngine* speechEngine() const { return engine_.get(); }

    // A route's announcement list, read ahead of its fare data and put on the tape only once
    // the fare data has loaded, so that a refused route leaves the tape as it was.
    struct StagedTape {
        QString folder;                           // where the list and its readings are
        std::optional<TapeFile::Reading> reading; // none: the list did not read at all
    };

    // Reads the announcement file of a route without touching the tape: `folder` is the
    // announcement folder with its trailing separator (or empty), `routeText` the route number
    // without leading zeros. Never throws: a list that cannot be read, for want of memory too,
    // is a list that does not read, and the route set goes on to the fare data.
    static StagedTape ReadTape(const QString& folder, const QString& routeText) noexcept;
    // A staged list that read becomes the tape, before its entry 1. One that did not read leaves
    // the tape as it was, one that failed partway as the failure left it; either disables the
    // group and reports nothing.
    void CommitTape(StagedTape staged);

    // One entry forward or back, with its chime and announcement; nothing past either end.
    // `beforeSpeech` runs between the chime and the announcement (the linked data step, whose
    // own chime must not cover the voice); it does not run when the tape refuses to move.
    void TapeNext(const PreAnnounceChimes& chimes, const ChimePlayer& play,
                  const std::function<void()>& beforeSpeech = {});
    void TapeBack(const PreAnnounceChimes& chimes, const ChimePlayer& play,
                  const std::function<void()>& beforeSpeech = {});
    void SpeakTapeEntry(int32_t position);
    void StopSpeech();
    void ShowSpeechSettings(QWidget* owner);

    // Each 0 for a position outside 1..TapeCount.
    int16_t LinkToData(int32_t position) const;
    int16_t SoundFlag(int32_t position) const;
    QString Text(int32_t position) const;
    int32_t TapePos() const { return tapePos_; }
    int32_t TapeCount() const { return tapeCount_; }

private:
    void disableGroup();
    void prepareSpeech(const QString& folder) noexcept;
    const TapeEntry* entry(int32_t position) const;
    void announce(const QString& chime, const QString& slot, const PreAnnounceChimes& chimes,
                  const ChimePlayer& play, const std::function<void()>& beforeSpeech);
    static QString chimeByFlag(const PreAnnounceChimes& chimes, int16_t flag);

    std::vector<TapeEntry> entries_; // entry 1 first
    int32_t tapeCount_ = 0;
    int32_t tapePos_ = 0;
    std::unique_ptr<SpeechEngine> engine_;
    TapeGroupView* view_ = nullptr;
};
