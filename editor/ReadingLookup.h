#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThread;

// The kana reading each text will be spoken with, looked up away from the window (a run of the
// speech's analysis takes a moment) and kept: the tables ask, show nothing until it is known, and
// hear when readings arrive.
class ReadingLookup final : public QObject {
    Q_OBJECT
public:
    // The readings of the texts, in order; no value where none could be had.
    using Reader = std::function<std::vector<std::optional<QString>>(const QStringList&)>;

    // The readings of an announcement folder's texts: they depend on its `yomi.csv`.
    using ReaderFor = std::function<Reader(const QString& tapeFolder)>;

    explicit ReadingLookup(Reader reader, QObject* parent = nullptr);
    ~ReadingLookup() override;

    // The speech's own readings, with the user's readings file `yomi.csv` of `tapeFolder`.
    static Reader spokenReadings(const QString& tapeFolder);
    // The readings file that spokenReadings() of `tapeFolder` reads.
    static QString readingsFile(const QString& tapeFolder);

    // Reads with `reader` from now on: every reading known is forgotten, and the tables hear
    // readingsArrived() so that they ask again.
    void setReader(Reader reader);

    // The reading of `text`; empty until it is known (it is asked for then).
    QString reading(const QString& text) const;
    // Asks for the readings of all `texts` at once: a route's names and announcements together
    // take one lookup, not one for each screenful.
    void prefetch(const QStringList& texts);

signals:
    void readingsArrived();

private:
    void want(const QString& text) const;
    void startLookup();
    void lookupFinished();

    Reader reader_;
    QHash<QString, QString> known_;
    mutable QStringList wanted_;    // not asked yet, in the order wanted
    mutable QSet<QString> pending_; // wanted or being looked up
    QStringList asked_;
    std::shared_ptr<std::vector<std::optional<QString>>> answers_;
    QThread* running_ = nullptr;
    bool runningIsStale_ = false; // the lookup under way reads with a reader replaced since
    mutable bool startPending_ = false;
};
