#pragma once

#include "Companion.h"

#include <QColorDialog>

// The colour chooser: Qt's own colour dialog, started from a 0x00BBGGRR colour.
//
// Qt keeps one set of 16 custom colours for the whole process, while the caller keeps a table of
// 17. The table's first 16 entries are loaded into Qt's slots before the dialog opens and read
// back after it closes; the 17th has no slot and is never changed.
class ColorChooserDialog final : public QColorDialog {
    Q_OBJECT
public:
    static constexpr int kSharedCustomColors = 16;

    ColorChooserDialog(QWidget* owner, uint32_t initialColor);

    uint32_t chosenColor() const;

    static void showCustomColors(const CustomColorTable& table);
    // Copies back only the slots whose colour differs from the table's entry, so that an entry
    // the user left alone keeps its exact value (high byte included).
    static void takeCustomColors(CustomColorTable& table);

private:
    void translateButtons();
};
