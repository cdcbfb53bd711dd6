#pragma once

#include "Companion.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// The date chooser: a calendar with "OK" and "キャンセル"; double-clicking a day also confirms.
// Controls are named for tests: "calendar", "okButton", "cancelButton".
class DateChooserDialog final : public QDialog {
    Q_OBJECT
public:
    DateChooserDialog(QWidget* owner, const QDate& initial);

    QDate chosenDate() const;

    // The record's date when it holds a valid one (callers pass a zeroed record), else today.
    static QDate startDate(const DateRecord& record);
    // Writes year, month, day and day of week (0 = Sunday); the time fields stay as they are.
    static void fillRecord(DateRecord& record, const QDate& date);

private:
    QCalendarWidget* calendar_ = nullptr;
};
