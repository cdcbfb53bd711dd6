/*
 * Lets the user pick the speech engine's voice, speed, pitch and volume, and hear them before
 * deciding. The constructor fills the controls from the engine's present voice, voice() reads them
 * back as one value, and both the try-out and the final choice use that value. choose() runs the
 * dialog and returns the result; it does not set it on the engine.
 */
#include "SpeechSettingsDialog.h"

#include "DialogButtons.h"
#include "KeyboardReturn.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

const QString SpeechSettingsDialog::SampleSentence =
    QStringLiteral("次は、市役所前です。お降りの方は、お知らせください。");

namespace {

// The range and decimals must be set before the value, because setValue clamps and rounds to what
// is in force at that moment. A step of 0.5 gives one decimal place, a step of 1 none.
QDoubleSpinBox* spinBox(const QString& name, const SpeechRange& range, double value,
                        const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(range.minimum, range.maximum);
    box->setSingleStep(range.step);
    box->setDecimals(range.step < 1 ? 1 : 0);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

} // namespace

SpeechSettingsDialog::SpeechSettingsDialog(OpenJTalkEngine& engine, QWidget* owner,
                                           const QString& title)
    : QDialog(owner), engine_(engine) {
    setObjectName(QStringLiteral("SpeechSettingsDialog"));
    setWindowTitle(title);
    setModal(true);
    const SpeechVoice& now = engine.voice();

    voiceList_ = new QComboBox;
    voiceList_->setObjectName(QStringLiteral("voiceList"));
    for (const QString& file : engine.voices())
        voiceList_->addItem(QFileInfo(file).completeBaseName(), file);
    // findData gives -1 when the engine's voice file is not in the list; the first voice is then
    // shown. With an empty list nothing is selected, and voice() returns an empty file name.
    const int chosen = voiceList_->findData(now.voiceFile);
    voiceList_->setCurrentIndex(chosen >= 0 ? chosen : 0);
    speed_ = spinBox(QStringLiteral("speed"), SpeechVoiceRanges::Speed, now.speed,
                     QStringLiteral(" 倍"));
    pitch_ = spinBox(QStringLiteral("pitch"), SpeechVoiceRanges::Pitch, now.pitch,
                     QStringLiteral(" 半音"));
    volume_ = spinBox(QStringLiteral("volume"), SpeechVoiceRanges::Volume, now.volumeDb,
                      QStringLiteral(" dB"));
    tryOut_ = new QPushButton(QStringLiteral("試聴"));
    tryOut_->setObjectName(QStringLiteral("tryOutButton"));
    connect(tryOut_, &QPushButton::clicked, this, &SpeechSettingsDialog::tryOut);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("声："), voiceList_);
    form->addRow(QStringLiteral("速さ："), speed_);
    form->addRow(QStringLiteral("高さ："), pitch_);
    form->addRow(QStringLiteral("音量："), volume_);
    form->addRow(QString(), tryOut_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(createOkCancelButtons(this));
}

SpeechVoice SpeechSettingsDialog::voice() const {
    return {voiceList_->currentData().toString(), speed_->value(), pitch_->value(),
            volume_->value()};
}

void SpeechSettingsDialog::tryOut() {
    engine_.setVoice(voice());
    // Cuts off a sample still being spoken, so repeated clicks do not queue up.
    engine_.stop();
    engine_.speak(SampleSentence);
}

std::optional<SpeechVoice> SpeechSettingsDialog::choose(OpenJTalkEngine& engine, QWidget* owner,
                                                        const QString& title) {
    // Declared before the dialog and so destroyed after it, once the dialog is gone.
    const KeyboardReturn keyboardBack(owner);
    SpeechSettingsDialog dialog(engine, owner, title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.voice();
}
