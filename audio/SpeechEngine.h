#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// A text-to-speech engine as the announcement tape uses it. Failures are never reported: an
// engine that cannot speak stays silent.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // False when the engine cannot speak at all (its program, dictionary or voices missing).
    virtual bool available() const = 0;
    // Starts speaking the text and returns at once.
    virtual void speak(const QString& text) = 0;
    // Ends what is being said, at once.
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;
    // The engine's own settings dialog, modal to `owner`; returns when it is closed.
    virtual void showSettings(QWidget* owner, const QString& title) = 0;
    // The texts that are likely to be spoken next, in order: an engine may get them ready.
    virtual void prepare(const QStringList& texts) { Q_UNUSED(texts); }
    // The user's own readings of words, in a file beside the announcement lists (may be missing).
    virtual void useReadingsFile(const QString& path) { Q_UNUSED(path); }
};
