/*
 * Sets up Qt's own dialog for opening one file, with Japanese labels, and hands back the path only
 * if the user confirmed.
 */
#include "FileChooserDialog.h"

#include "FileFilter.h"

#include <QFileInfo>

FileChooserDialog::FileChooserDialog(QWidget* owner, const QString& title, const QString& filter,
                                     const QString& initialPath)
    : QFileDialog(owner, title) {
    // Set first because Qt wants this option in place before other dialog properties change.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    // The parameter `filter` hides the member function, hence `this->`; the other filter flags
    // stay as they were.
    setFilter(this->filter() & ~QDir::CaseSensitive);
    const QStringList nameFilters = qtNameFilters(filter);
    if (!nameFilters.isEmpty())
        setNameFilters(nameFilters);
    setLabelText(QFileDialog::LookIn, QStringLiteral("ファイルの場所:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名:"));
    setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("開く"));
    setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    startIn(initialPath);
}

QString FileChooserDialog::chosenPath() const {
    if (result() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string if the list is empty, where indexing would be out of range.
    return selectedFiles().value(0);
}

void FileChooserDialog::startIn(const QString& initialPath) {
    if (initialPath.isEmpty())
        return;
    if (QFileInfo(initialPath).isDir())
        setDirectory(initialPath);
    else
        selectFile(initialPath);
}
