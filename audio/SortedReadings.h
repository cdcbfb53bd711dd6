#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

// Names and their readings in one text, sorted by name, and a table of where each one is: made
// from a hash, or laid over the bytes of a compact file as they are. Each place the table gives
// is checked against the text when it is read: one that lies outside holds no name.
class SortedReadings {
public:
    struct Entry {
        quint32 at; // of the name in the text; its reading follows it
        quint16 nameChars;
        quint16 readingChars;
    };
    static constexpr qsizetype EntryBytes = sizeof(Entry);

    explicit SortedReadings(const QHash<QString, QString>& readings = {});
    // Over `entries` (one Entry after another) and `text` as they are, not copied: made with
    // fromRawData, their bytes must outlive every copy.
    SortedReadings(QByteArray entries, QString text);

    QString value(QStringView name) const; // empty where the name is not held
    bool isEmpty() const { return count() == 0; }
    qsizetype count() const { return entries_.size() / EntryBytes; }

    const QByteArray& entries() const { return entries_; }
    const QString& text() const { return text_; }

private:
    Entry entry(qsizetype index) const;
    QStringView nameOf(const Entry& entry) const;
    bool holds(const Entry& entry) const;

    QByteArray entries_;
    QString text_;
};
