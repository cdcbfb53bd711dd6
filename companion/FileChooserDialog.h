#pragma once

#include <QFileDialog>

// The file chooser for opening one existing file: Qt's own file dialog, so that it behaves the
// same on every desktop and tests can drive it. Patterns match without regard to case, as file
// names do on the system the filters were written for ("a.4sp" is offered for "*.4SP").
class FileChooserDialog final : public QFileDialog {
    Q_OBJECT
public:
    // `filter` as for qtNameFilters(); `initialPath` is a folder or file to start in, or empty
    // for the current folder.
    FileChooserDialog(QWidget* owner, const QString& title, const QString& filter,
                      const QString& initialPath);

    // The chosen file, empty when none was chosen.
    QString chosenPath() const;

private:
    void startIn(const QString& initialPath);
};
