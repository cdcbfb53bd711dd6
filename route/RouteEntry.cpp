/*
 * Builds up the route and section digits key by key, and turns section text into a number within
 * the permitted range.
 */
#include "RouteEntry.h"

#include <algorithm>

bool RouteEntry::pressKey(int index) {
    if (index == RouteKey || index == SectionKey) {
        const Target target = index == RouteKey ? Target::Route : Target::Section;
        QString& display = target == Target::Route ? route_ : section_;
        // Pressing the current target's key on an empty display changes nothing and returns false;
        // switching target counts as a change even then.
        const bool changed = keyTarget_ != target || !display.isEmpty();
        keyTarget_ = target;
        display.clear();
        return changed;
    }
    if (index < 0 || index > 9)
        return false;
    const bool route = keyTarget_ == Target::Route;
    QString& display = route ? route_ : section_;
    const int limit = route ? MaxRouteDigits : MaxSectionDigits;
    if (display.size() >= limit)
        return false;
    display += QString::number(index);
    return true;
}

int16_t RouteEntry::sectionFromText(const QString& text) {
    // The entry holds at most three digits; anything that does not read as a number counts as 0.
    const long long value = text.trimmed().toLongLong();
    // Clamped before narrowing, so a large value cannot wrap: empty text gives 1, "57" stays 57
    // and "999" gives 300.
    return int16_t(std::clamp<long long>(value, FirstSection, LastSection));
}
