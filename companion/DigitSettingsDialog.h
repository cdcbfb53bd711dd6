#pragma once

#include <QDialog>

#include <cstdint>

class QButtonGroup;
class QSpinBox;

// The settings of one digit cell: how zero, minus one and empty values show, the shift from the
// right edge and the zero fill. Controls are named for tests: "zeroMode0".."zeroMode3", "shift",
// "fillZero", "okButton", "cancelButton".
class DigitSettingsDialog final : public QDialog {
    Q_OBJECT
public:
    struct Settings {
        int16_t zeroMode = 0;
        int16_t shift = 0;
        int16_t fillZero = 0;
    };

    static constexpr int kZeroModes = 4;

    // Settings out of range for `keta` positions are shown at the nearest valid value (zero mode
    // 0); the caller keeps its own values unless the dialog is confirmed.
    DigitSettingsDialog(QWidget* owner, int16_t keta, const Settings& initial);

    Settings settings() const;

private:
    QWidget* createZeroModeBox(int16_t zeroMode);
    static QSpinBox* createSpinBox(const QString& name, int maximum, int value);

    QButtonGroup* zeroModes_ = nullptr;
    QSpinBox* shift_ = nullptr;
    QSpinBox* fillZero_ = nullptr;
};
