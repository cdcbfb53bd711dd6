#pragma once

#include "OpenJTalkSetup.h"
#include "SpeechEngine.h"
#include "SpeechFolder.h"
#include "SpeechText.h"
#include "SpeechVoice.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>

class QProcess;
class SoundEngine;

// Japanese speech with Open JTalk, run as a process for each line (text on its standard input,
// never through a shell), played on the sound engine's own speech voice so that it mixes with
// the chimes. Texts are synthesised ahead in the order they will be spoken, and kept, bounded, by
// text and voice settings, so that speaking one that is ready starts at once. Everything runs on
// the user-interface thread's event loop; speak never waits for a synthesis.
// The lines of every text wait in one queue for a few processes (OpenJTalkOptions::processes),
// the text spoken first; each process runs in a process group of its own, which is ended when it
// runs past its time limit, when its text is stopped, and with the engine. A text is spoken up
// to SpeechText::MaxTextChars characters. At its creation the engine removes the speech folders
// that runs of the program which ended without cleaning up left in the temporary folder.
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
    int runningProcesses() const { return int(runs_.size()); }

signals:
    // A text's speech is ready (or turned out to have nothing to say).
    void synthesised(const QString& text);

private:
    struct Synthesis;
    // One line of a text waiting for a process, and one that has a process.
    struct Line {
        QString key;
        int part = 0;
    };
    struct Run {
        Line line;
        qint64 pid = 0;
        QString output;
    };
    QString keyOf(const QString& text) const;
    QString chosenVoiceFile() const;
    // The text's synthesis; a new one's lines are queued, first when it is the text spoken.
    Synthesis& synthesisOf(const QString& text);
    void queueLines(const Synthesis& synthesis);
    void putFirst(const QString& key);
    // Starts what waits, as far as the places allow.
    void startWaiting();
    void startLine(const Line& line);
    void lineFinished(QProcess* process, bool ok);
    void cancel(const QString& key);
    void finish(Synthesis& synthesis);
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
    SpeechFolder folder_;
    KeptMap kept_;
    std::deque<Line> queue_;        // lines waiting for a process, the text spoken first
    std::map<QProcess*, Run> runs_; // lines being synthesised
    QStringList tape_;              // the texts in the order they will be spoken
    QStringList waiting_;           // texts to make ready ahead, not queued yet
    QString wantedKey_;             // the text asked for last, until stop
    QString lastSpoken_;
    int64_t keptBytes_ = 0;
    uint64_t useCounter_ = 0;
    uint64_t fileCounter_ = 0;
    bool starting_ = false; // in startWaiting
    VoiceChooser voiceChooser_;
    // The place lists, read beside the start so that the first text made ready does not wait
    // for them; the engine waits for the read at its end.
    std::future<void> placeNamesRead_;
};
