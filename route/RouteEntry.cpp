#include "RouteEntry.h"

#include <QLabel>
#include <QListWidget>

#include <algorithm>

void RouteEntry::pressKey(int index, QLabel& routeDisplay, QLabel& sectionDisplay) {
    if (index == RouteKey) {
        keyTarget_ = Target::Route;
        routeDisplay.clear();
        return;
    }
    if (index == SectionKey) {
        keyTarget_ = Target::Section;
        sectionDisplay.clear();
        return;
    }
    if (index < 0 || index > 9)
        return;
    const bool route = keyTarget_ == Target::Route;
    QLabel& display = route ? routeDisplay : sectionDisplay;
    const int limit = route ? MaxRouteDigits : MaxSectionDigits;
    if (display.text().size() >= limit)
        return;
    display.setText(display.text() + QString::number(index));
}

QString RouteEntry::selectedDigits(std::span<QListWidget* const> lists) {
    QString digits;
    for (const QListWidget* list : lists) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (!selected.isEmpty())
            digits += selected.first()->text();
    }
    return digits;
}

int16_t RouteEntry::sectionFromText(const QString& text) {
    // The entry holds at most three digits; anything that does not read as a number counts as 0.
    const long long value = text.trimmed().toLongLong();
    return int16_t(std::clamp<long long>(value, FirstSection, LastSection));
}
