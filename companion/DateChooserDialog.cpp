/*
 * Lets the user pick a day on a calendar and carries it between DateRecord and QDate. startDate
 * picks the day to open on, chosenDate reads the selection, and fillRecord writes a date back into
 * a record.
 */
#include "DateChooserDialog.h"

#include "DialogButtons.h"

#include <QDialogButtonBox>

#include <QCalendarWidget>
#include <QLocale>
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

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
    layout->addWidget(createOkCancelButtons(this));
}

QDate DateChooserDialog::chosenDate() const {
    // The selection follows each click, confirmed or not, so the dialog's result has to be checked
    // before this value is used.
    return calendar_->selectedDate();
}

QDate DateChooserDialog::startDate(const DateRecord& record) {
    const QDate date(record.year, record.month, record.day);
    // A zeroed record has month 0 and day 0, which QDate rejects, so it opens on today.
    return date.isValid() ? date : QDate::currentDate();
}

void DateChooserDialog::fillRecord(DateRecord& record, const QDate& date) {
    record.year = uint16_t(date.year());
    record.month = uint16_t(date.month());
    record.day = uint16_t(date.day());
    record.dayOfWeek = uint16_t(date.dayOfWeek() % 7); // Qt counts Monday 1 .. Sunday 7
}
