/*
 * Shows a version text beside an information icon, with an OK button that closes the dialog, after
 * bringing the text's line ends to one form.
 */
#include "VersionDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

VersionDialog::VersionDialog(QWidget* owner, const QString& text) : QDialog(owner) {
    setWindowTitle(QStringLiteral("バージョン情報"));

    auto* icon = new QLabel;
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto* label = new QLabel(displayText(text));
    label->setObjectName(QStringLiteral("versionText"));
    // Keeps characters such as `<` in the text from being taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* content = new QHBoxLayout;
    content->addWidget(icon);
    content->addWidget(label, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(content);
    layout->addWidget(buttons);
    // Holds the dialog at its size hint, so it fits the text and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString VersionDialog::displayText(const QString& text) {
    QString lines = text;
    // Pairs go first; otherwise one `\r\n` would end up as two line breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Removes a single final break, which would show as an empty line: `a\n\n` becomes `a\n`.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    return lines;
}
