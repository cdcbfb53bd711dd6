#pragma once

#include "SpeechEngine.h"
#include "SpeechText.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QProcess;
class SoundEngine;

// The voice and how it speaks: Open JTalk's -m, -r, -fm and -g.
struct SpeechVoice {
    QString voiceFile; // empty: the first voice found
    double speed = 1.0;
    double pitch = 0.0;    // half-tones
    double volumeDb = 0.0; // dB
};

struct OpenJTalkOptions {
    QString program = QStringLiteral("open_jtalk");
    QString dictionary = QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic");
    QStringList voiceFolders = {QStringLiteral("/usr/share/hts-voice")};
    // The sound engine's voice the speech plays on, apart from the four chime slots.
    QString soundVoice = QStringLiteral("speech");
    // Synthesised speech kept for the next time (WAV bytes on disk).
    int64_t keptBytes = 64 * 1024 * 1024;
    // Entries made ready ahead of the one spoken, and syntheses run at once in the background.
    int lookAhead = 3;
    int backgroundProcesses = 2;
    // Where the settings dialog keeps the voice; empty: kept for this run only.
    QString settingsFile;
};

// Japanese speech with Open JTalk, run as a process for each line (text on its standard input,
// never through a shell), played on the sound engine's own speech voice so that it mixes with
// the chimes. Texts are synthesised ahead in the order they will be spoken, and kept, bounded, by
// text and voice settings, so that speaking one that is ready starts at once. Everything runs on
// the user-interface thread's event loop; speak never waits for a synthesis.
class OpenJTalkEngine final : public QObject, public SpeechEngine {
    Q_OBJECT
public:
    OpenJTalkEngine(SoundEngine& sound, OpenJTalkOptions options = {}, SpeechVoice voice = {});
    ~OpenJTalkEngine() override;

    bool available() const override;
    void speak(const QString& text) override;
    void stop() override;
    bool isSpeaking() const override;
    // The voice a settings dialog chose, or none when it was cancelled. The dialog belongs to
    // the windows: they hand in the chooser that shows it; without one there is none to show.
    using VoiceChooser =
        std::function<std::optional<SpeechVoice>(OpenJTalkEngine&, QWidget*, const QString&)>;
    void setVoiceChooser(VoiceChooser chooser) { voiceChooser_ = std::move(chooser); }
    void showSettings(QWidget* owner, const QString& title) override;
    void prepare(const QStringList& texts) override;
    void useReadingsFile(const QString& path) override;

    // Every .htsvoice file in the voice folders (and below), by file name.
    QStringList voices() const;
    void setVoice(const SpeechVoice& voice);
    const SpeechVoice& voice() const { return voice_; }
    // Words the user reads his own way, added to the built-in ones.
    void setUserReadings(SpeechText::Readings readings);

    // What is kept: for tests and the benchmark.
    bool isReady(const QString& text) const;
    int64_t keptBytes() const { return keptBytes_; }
    int runningProcesses() const { return running_; }

signals:
    // A text's speech is ready (or turned out to have nothing to say).
    void synthesised(const QString& text);

private:
    struct Synthesis;
    QString keyOf(const QString& text) const;
    QString chosenVoiceFile() const;
    // The text's synthesis, started at once when it is new, whatever runs in the background.
    Synthesis& synthesisOf(const QString& text);
    void startPart(Synthesis& synthesis, int part);
    void partFinished(const QString& key, int part, QProcess* process, bool ok);
    void finish(Synthesis& synthesis);
    void startBackground();
    void lookAheadFrom(const QString& text);
    using KeptMap = std::map<QString, std::unique_ptr<Synthesis>>;
    void keepWithinBudget();
    void forgetFinished();
    void getAheadAgain();
    KeptMap::iterator drop(KeptMap::iterator it);
    void play(const Synthesis& synthesis);

    SoundEngine& sound_;
    const OpenJTalkOptions options_;
    SpeechVoice voice_;
    SpeechText::Readings userReadings_;
    QTemporaryDir folder_;
    KeptMap kept_;
    QStringList tape_;    // the texts in the order they will be spoken
    QStringList waiting_; // background syntheses not started yet
    QString wantedKey_;   // the text asked for last, until stop
    QString lastSpoken_;
    int64_t keptBytes_ = 0;
    int running_ = 0;
    uint64_t useCounter_ = 0;
    uint64_t fileCounter_ = 0;
    VoiceChooser voiceChooser_;
};
