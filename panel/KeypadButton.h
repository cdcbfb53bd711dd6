#pragma once

#include <QPushButton>
#include <QRegion>

// A key of the panel's keypad: a coloured push button cut to a rounded shape, so that the keys
// read as the rubber keys of a bus console rather than as window buttons.
class KeypadButton final : public QPushButton {
    Q_OBJECT
public:
    explicit KeypadButton(const QString& text, QWidget* parent = nullptr);

    // The key's shape in its own pixel coordinates: a rounded rectangle from (2,2) to (28,25)
    // with 2 x 2 corner ellipses. The same shape serves the taller "0" key.
    static QRegion keyShape();

    // Clips the key to keyShape() and redraws it.
    void applyKeyShape();
};
