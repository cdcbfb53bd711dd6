#pragma once

#include <QDialog>

// The version box: the program's version text, one line per CR LF ended line, and an "OK"
// button. Controls are named for tests: "versionText", "okButton".
class VersionDialog final : public QDialog {
    Q_OBJECT
public:
    VersionDialog(QWidget* owner, const QString& text);

    // The text as the box shows it: line breaks as '\n', without the break that ends the last line.
    static QString displayText(const QString& text);
};
