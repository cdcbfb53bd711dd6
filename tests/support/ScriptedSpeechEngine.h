#pragma once

#include "SpeechEngine.h"

#include <QStringList>
#include <QWidget>

// A speech engine that writes what it is told into a log shared with the test:
// "stop", "speak 次は…", "settings 音声の調節 frmCtl", "prepare 3", "released".
class ScriptedSpeechEngine final : public SpeechEngine {
public:
    ScriptedSpeechEngine(QStringList& log, bool available) : log_(log), available_(available) {}
    ~ScriptedSpeechEngine() override { log_.append(QStringLiteral("released")); }

    bool available() const override { return available_; }
    void speak(const QString& text) override {
        log_.append(QStringLiteral("speak ") + text);
        speaking_ = true;
    }
    void stop() override {
        log_.append(QStringLiteral("stop"));
        speaking_ = false;
    }
    bool isSpeaking() const override { return speaking_; }
    void showSettings(QWidget* owner, const QString& title) override {
        log_.append(QStringLiteral("settings %1 %2").arg(title, owner ? owner->objectName() : QString()));
    }
    void prepare(const QStringList& texts) override {
        log_.append(QStringLiteral("prepare %1").arg(texts.size()));
    }

private:
    QStringList& log_;
    bool available_;
    bool speaking_ = false;
};
