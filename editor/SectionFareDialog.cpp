/*
 * Reads fares typed as free text into a list whose index is the number of sections ridden. OK
 * leads to accept(), which shows the problem and keeps the dialog open while parse() reports one;
 * only a text read in full sets fares_ and closes the dialog.
 */
#include "SectionFareDialog.h"

#include "RouteChecks.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

SectionFareDialog::SectionFareDialog(QWidget* parent)
    : QDialog(parent), txtFares_(new QPlainTextEdit(this)), lblProblem_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("区間運賃表から入力"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("乗った区間の数ごとの運賃を、0区間から順に空白・"
                                                "「,」・改行で区切って入力して下さい。\n"
                                                "整理券はそれを出す最初の停留所から数えます。"),
                                 this));
    layout->addWidget(txtFares_);
    lblProblem_->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(lblProblem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("入力"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SectionFareDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SectionFareDialog::reject);
    layout->addWidget(buttons);
}

SectionFareDialog::Parsed SectionFareDialog::parse(const QString& text) {
    // A run of separators counts as one, so "0, 160、170" gives three items. An empty place is not
    // kept either: "160,,180" gives items 0 and 1, not 0 and 2.
    static const QRegularExpression separators(QStringLiteral("[\\s,、]+"));
    Parsed parsed;
    const QStringList items = text.split(separators, Qt::SkipEmptyParts);
    if (items.isEmpty())
        return {{}, QStringLiteral("運賃が1つもありません")};
    for (qsizetype i = 0; i < items.size(); ++i) {
        const RouteChecks::Number number = RouteChecks::number(items[i]);
        // The first bad item ends the parse and discards the fares before it. Its index is also
        // its section count, so the message names the first item as 0.
        if (number.problem)
            return {{}, QStringLiteral("%1区間の運賃: %2").arg(i).arg(*number.problem)};
        parsed.fares.push_back(number.value);
    }
    return parsed;
}

void SectionFareDialog::accept() {
    const Parsed parsed = parse(txtFares_->toPlainText());
    if (parsed.problem) {
        lblProblem_->setText(*parsed.problem);
        return;
    }
    fares_ = parsed.fares;
    QDialog::accept();
}
