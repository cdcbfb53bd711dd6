#pragma once

#include <QFileDialog>

// The folder chooser: Qt's own file dialog showing folders only, with the prompt as its title.
class FolderChooserDialog final : public QFileDialog {
    Q_OBJECT
public:
    FolderChooserDialog(QWidget* owner, const QString& prompt);

    // The chosen folder, empty when none was chosen.
    QString chosenFolder() const;
};
