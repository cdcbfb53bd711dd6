#include "DateChooserDialog.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

DateChooserDialog::DateChooserDialog(QWidget* owner, const QDate& initial) : QDialog(owner) {
    setWindowTitle(QStringLiteral("日付の選択"));

    calendar_ = new QCalendarWidget;
    calendar_->setObjectName(QStringLiteral("calendar"));
    // Month and day names in Japanese, weeks from Sunday, whatever the user's locale.
    calendar_->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setSelectedDate(initial);
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
    layout->addWidget(buttons);
}

QDate DateChooserDialog::chosenDate() const {
    return calendar_->selectedDate();
}

QDate DateChooserDialog::startDate(const DateRecord& record) {
    const QDate date(record.year, record.month, record.day);
    return date.isValid() ? date : QDate::currentDate();
}

void DateChooserDialog::fillRecord(DateRecord& record, const QDate& date) {
    record.year = uint16_t(date.year());
    record.month = uint16_t(date.month());
    record.day = uint16_t(date.day());
    record.dayOfWeek = uint16_t(date.dayOfWeek() % 7); // Qt counts Monday 1 .. Sunday 7
}
