/*
 * Packs names and readings into one string with a flat table of fixed-size entries beside it, and
 * finds a name by binary search over that table. One constructor builds both from a hash, the
 * other adopts ready-made ones, and lookups treat the two alike. The search relies on the entries
 * standing in QString order, which is not checked for an adopted table.
 */
#include "SortedReadings.h"

#include <algorithm>
#include <cstring>
#include <vector>

static_assert(SortedReadings::EntryBytes == 8, "the compact file's table holds 8 bytes an entry");

SortedReadings::SortedReadings(const QHash<QString, QString>& readings) {
    std::vector<QString> names;
    names.reserve(size_t(readings.size()));
    qsizetype chars = 0;
    for (auto it = readings.cbegin(); it != readings.cend(); ++it) {
        names.push_back(it.key());
        chars += it.key().size() + it->size();
    }
    std::sort(names.begin(), names.end());
    text_.reserve(chars);
    entries_.reserve(qsizetype(names.size()) * EntryBytes);
    for (const QString& name : names) {
        const QString& reading = readings[name];
        // The offset is taken before the two appends: "ab" read as "xyz" in an empty text gives 0,
        // 2, 3, and the next entry starts at 5.
        const Entry entry{quint32(text_.size()), quint16(name.size()), quint16(reading.size())};
        entries_.append(reinterpret_cast<const char*>(&entry), EntryBytes);
        text_ += name;
        text_ += reading;
    }
}

SortedReadings::SortedReadings(QByteArray entries, QString text)
    : entries_(std::move(entries)), text_(std::move(text)) {}

SortedReadings::Entry SortedReadings::entry(qsizetype index) const {
    Entry entry;
    // Copied out because adopted bytes need not be aligned for an Entry.
    std::memcpy(&entry, entries_.constData() + index * EntryBytes, EntryBytes);
    return entry;
}

bool SortedReadings::holds(const Entry& entry) const {
    return qsizetype(entry.at) + entry.nameChars + entry.readingChars <= text_.size();
}

QStringView SortedReadings::nameOf(const Entry& entry) const {
    return holds(entry) ? QStringView(text_).sliced(entry.at, entry.nameChars) : QStringView();
}

QString SortedReadings::value(QStringView name) const {
    // Over the positions of the table, reading only the entries the search passes.
    qsizetype first = 0;
    qsizetype count = this->count();
    while (count > 0) {
        const qsizetype step = count / 2;
        if (nameOf(entry(first + step)) < name) {
            first += step + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    if (first == this->count())
        return {};
    const Entry found = entry(first);
    // An entry outside the text gives a null view, which equals an empty `name`; without the first
    // test the slice below could then overrun.
    if (!holds(found) || nameOf(found) != name)
        return {};
    return QStringView(text_).sliced(found.at + found.nameChars, found.readingChars).toString();
}
