/*
 * Sets up Qt's own dialog for picking a folder, with Japanese labels, and returns the choice only
 * after confirmation.
 */
#include "FolderChooserDialog.h"

FolderChooserDialog::FolderChooserDialog(QWidget* owner, const QString& prompt)
    : QFileDialog(owner, prompt) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::Directory);
    // Qt honours this option only in Directory mode, so the file mode above has to stay with it.
    setOption(QFileDialog::ShowDirsOnly);
    setLabelText(QFileDialog::LookIn, QStringLiteral("場所:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("フォルダー:"));
    setLabelText(QFileDialog::FileType, QStringLiteral("種類:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
}

QString FolderChooserDialog::chosenFolder() const {
    if (result() != QDialog::Accepted)
        return {};
    return selectedFiles().value(0);
}
