#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Where Open JTalk, its dictionary and its voices are, and how the speech engine runs it.
struct OpenJTalkOptions {
    QString program = QStringLiteral("open_jtalk");
    QString dictionary = QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic");
    QStringList voiceFolders = {QStringLiteral("/usr/share/hts-voice")};
    // The sound engine's voice the speech plays on, apart from the four chime slots.
    QString soundVoice = QStringLiteral("speech");
    // Synthesised speech kept for the next time (WAV bytes on disk).
    int64_t keptBytes = 64 * 1024 * 1024;
    // Entries made ready ahead of the one spoken.
    int lookAhead = 3;
    // Open JTalk processes run at once: at most `processes`, of which work made ready ahead may
    // take `backgroundProcesses`, so that the one place left starts the text spoken at once.
    int processes = 3;
    int backgroundProcesses = 2;
    // A run of Open JTalk over one line (at most SpeechText::MaxPartBytes) takes a few seconds
    // on a busy machine; one that has not ended by then never will, and is ended.
    int synthesisTimeLimitMs = 30000;
    // Where the speech is kept while the program runs; empty: the system's temporary folder.
    QString tempFolder;
    // Where the settings dialog keeps the voice; empty: kept for this run only.
    QString settingsFile;
};

namespace OpenJTalkSetup {

// Every .htsvoice file in the voice folders (and below), by file name.
QStringList voices(const OpenJTalkOptions& options);
// The voice file chosen, else the first one found; empty when there is none.
QString voiceOrFirst(const OpenJTalkOptions& options, const QString& chosen);
// The program, its dictionary and that voice are there.
bool available(const OpenJTalkOptions& options, const QString& voiceFile);

} // namespace OpenJTalkSetup
