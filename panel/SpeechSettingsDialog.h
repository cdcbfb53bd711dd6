#pragma once

#include "OpenJTalkEngine.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

// "音声の調節": the speech engine's own settings, like a system speech control panel: the voice
// (every .htsvoice file found), speed, pitch and volume, and a try-out that speaks a sample
// sentence with them. Modal to its owner.
class SpeechSettingsDialog : public QDialog {
    Q_OBJECT
public:
    SpeechSettingsDialog(OpenJTalkEngine& engine, QWidget* owner, const QString& title);

    SpeechVoice voice() const;
    // Shows the dialog; the voice chosen with OK, none when cancelled. The engine's chooser.
    static std::optional<SpeechVoice> choose(OpenJTalkEngine& engine, QWidget* owner,
                                             const QString& title);

    static const QString SampleSentence;

private:
    void tryOut();

    OpenJTalkEngine& engine_;
    QComboBox* voiceList_ = nullptr;
    QDoubleSpinBox* speed_ = nullptr;
    QDoubleSpinBox* pitch_ = nullptr;
    QDoubleSpinBox* volume_ = nullptr;
    QPushButton* tryOut_ = nullptr;
};
