/*
 * Holds one route's stops and announcements in memory, reads them from their two files, changes
 * them through an undo stack and writes them back. An edit checks its input, builds a
 * ReplaceCommand with the items before and after, and pushes it; QUndoStack::push() runs redo() at
 * once, which ends in replaceStops() or replaceTape(), where the vector changes and a signal goes
 * out. Undo takes the same way with the two lists exchanged. open() must come before save(), since
 * it sets the paths and the file states that decide what is written and what is asked first.
 */
#include "RouteDocument.h"

#include "Cp932.h"
#include "DataIo.h"
#include "FareCsv.h"
#include "RegularFile.h"
#include "RouteChecks.h"
#include "SafeSave.h"
#include "TapeCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUndoCommand>

#include <algorithm>

namespace {

// Replaces `count` items from `first` by other items, and back on undo: every edit of a route
// is one of these, a cell as much as a pasted block, an insertion, a removal or a move.
template <typename Item> class ReplaceCommand final : public QUndoCommand {
public:
    using Apply = void (RouteDocument::*)(int, int, const std::vector<Item>&);
    // `before` must be exactly what stands at `first` when the command is pushed, because its
    // length is also the number of items that redo() takes out.
    ReplaceCommand(RouteDocument& document, Apply apply, int first, std::vector<Item> before,
                   std::vector<Item> after, const QString& text)
        : QUndoCommand(text), document_(document), apply_(apply), first_(first),
          before_(std::move(before)), after_(std::move(after)) {}

    // An insertion has an empty `before`: redo replaces 0 items by 1, and undo takes that 1 out
    // again.
    void redo() override { (document_.*apply_)(first_, int(before_.size()), after_); }
    void undo() override { (document_.*apply_)(first_, int(after_.size()), before_); }

private:
    // The stack that owns the commands is itself a member of the document, so this reference
    // cannot outlive it.
    RouteDocument& document_;
    Apply apply_;
    int first_;
    std::vector<Item> before_;
    std::vector<Item> after_;
};

// Copies the items, so a command keeps its own values when the list changes later. The range is
// not checked here: callers make sure that it lies within the list.
template <typename Item>
std::vector<Item> slice(const std::vector<Item>& items, int first, int count) {
    return {items.begin() + first, items.begin() + first + count};
}

template <typename Item>
void replaceRange(std::vector<Item>& items, int first, int count, const std::vector<Item>& with) {
    // A cell edit replaces one item by one and is copied in place, which moves no other item. With
    // different lengths the old items go first and the new ones go in at the same index: first 2,
    // count 1 and an empty `with` removes item 2.
    if (count == int(with.size())) {
        std::copy(with.begin(), with.end(), items.begin() + first);
        return;
    }
    items.erase(items.begin() + first, items.begin() + first + count);
    items.insert(items.begin() + first, with.begin(), with.end());
}

// The command that puts a new, empty item before item `before` (kept within the list).
template <typename Item>
QUndoCommand* insertion(RouteDocument& document, typename ReplaceCommand<Item>::Apply apply,
                        const std::vector<Item>& items, int before, const QString& text) {
    // A position equal to the size appends: with 3 items, 7 becomes 3 and the new item goes last.
    before = std::clamp(before, 0, int(items.size()));
    return new ReplaceCommand<Item>(document, apply, before, {}, {Item{}}, text);
}

// The command that removes `count` items from `first` (kept within the list); none for none.
template <typename Item>
QUndoCommand* removal(RouteDocument& document, typename ReplaceCommand<Item>::Apply apply,
                      const std::vector<Item>& items, int first, int count, const QString& text) {
    // `first` is settled before `count`, whose limit depends on it: of 5 items, first 3 and count
    // 10 become 3 and 2. A negative count becomes 0.
    first = std::clamp(first, 0, int(items.size()));
    count = std::clamp(count, 0, int(items.size()) - first);
    if (count == 0)
        return nullptr;
    return new ReplaceCommand<Item>(document, apply, first, slice(items, first, count), {}, text);
}

// The command that swaps item `at` with the one above (-1) or below (+1); none at either end.
template <typename Item>
QUndoCommand* swapWithNeighbour(RouteDocument& document, typename ReplaceCommand<Item>::Apply apply,
                                const std::vector<Item>& items, int at, int direction,
                                const QString& text) {
    // Both directions come down to one pair, named by its upper index: item 3 moved up gives 2
    // (items 2 and 3), moved down gives 3 (items 3 and 4).
    const int upper = std::min(at, at + direction);
    // Item 0 moved up gives -1, and the last item moved down has no item at upper + 1.
    if (upper < 0 || upper + 1 >= int(items.size()))
        return nullptr;
    std::vector<Item> pair = slice(items, upper, 2);
    std::swap(pair[0], pair[1]);
    return new ReplaceCommand<Item>(document, apply, upper, slice(items, upper, 2), std::move(pair),
                                    text);
}

// Words for a file that is there but did not open; readFareFile() deals with a missing one before
// it comes here.
QString openProblem(const RegularFile::Opened& opened) {
    if (opened.status == RegularFile::Opened::Status::Folder)
        return QStringLiteral("フォルダーです");
    if (opened.status == RegularFile::Opened::Status::NotRegular)
        return QStringLiteral("通常のファイルではありません(パイプや装置など)");
    return RegularFile::errorText(opened.error);
}

} // namespace

RouteDocument::RouteDocument(QObject* parent) : QObject(parent) {}

// Replaces the whole content without a question: unsaved edits are lost, so a caller that wants to
// keep them asks first. opened() announces the new content; stopsReplaced() and tapeReplaced() are
// not sent.
void RouteDocument::open(const QString& fareFolder, const QString& tapeFolder, int route) {
    route_ = route;
    stops_.clear();
    tape_.clear();
    // The commands hold indexes and items of the old lists, so none may be undone on the new ones.
    // An empty stack also counts as clean.
    undoStack_.clear();
    const QString routeName = QString::number(route);
    readFareFile(DataIo::fareFilePath(fareFolder, routeName));
    readTapeFile(TapeFile::path(DataIo::folderPrefix(tapeFolder), routeName));
    emit opened();
}

void RouteDocument::readFareFile(const QString& path) {
    fareFile_ = {FileState::Status::Read, path, {}};
    QFile file;
    const RegularFile::Opened opened = RegularFile::open(path, file);
    if (opened.status == RegularFile::Opened::Status::Missing) {
        fareFile_.status = FileState::Status::Missing;
        return;
    }
    // Set before the remaining checks, so that each early return below leaves the file marked
    // unreadable; only the last line turns it back to Read.
    fareFile_.status = FileState::Status::Unreadable;
    if (!opened.isOpen()) {
        fareFile_.reason = openProblem(opened);
        return;
    }
    const std::optional<QByteArray> bytes = Hy3File::readNeededBytes(file);
    if (!bytes) {
        fareFile_.reason = file.errorString();
        return;
    }
    Hy3File::Contents contents = Hy3File::parse(*bytes);
    // The records before a damaged one are kept: nothing that did read is lost.
    stops_ = std::move(contents.records);
    if (const std::optional<QString> problem = FareCsv::fileProblem(contents, *bytes);
        problem && contents.count != 0)
        fareFile_.reason = *problem;
    else
        fareFile_.status = FileState::Status::Read;
}

// tape_ was emptied by open(), so the early returns leave an empty list, and the status tells the
// cases apart: Missing, Unreadable or Read.
void RouteDocument::readTapeFile(const QString& path) {
    tapeFile_ = {FileState::Status::Read, path, {}};
    if (!QFileInfo::exists(path)) {
        tapeFile_.status = FileState::Status::Missing;
        return;
    }
    std::optional<TapeFile::Reading> reading = TapeFile::readFile(path);
    if (!reading) {
        tapeFile_.status = FileState::Status::Unreadable;
        tapeFile_.reason = QStringLiteral("読み込めません(通常のファイルでないか、大きすぎるか、"
                                          "行が多すぎます)");
        return;
    }
    if (reading->lineCount == 0)
        return; // an empty list: read, with no entries
    if (!reading->ok) {
        tapeFile_.status = FileState::Status::Unreadable;
        tapeFile_.reason =
            QStringLiteral("%1件目の放送文が読めません(欄が足りないか、数が16ビットの整数では"
                           "ありません)")
                .arg(reading->position);
        // Keeps the entries before the damaged one: a problem at position 4 leaves 3. The lower
        // bound of 0 matters because a negative number would become a huge size.
        reading->entries.resize(size_t(std::max(reading->position - 1, 0)));
    }
    tape_ = std::move(reading->entries);
}

QString RouteDocument::fieldText(int stop, int field) const {
    const DataRec& rec = stops_.at(size_t(stop));
    if (field == NameField)
        return rec.Chimei();
    if (field == TicketField)
        return QString::number(rec.SeiriNum);
    // The first data column is field 3, and 3 - TicketField gives col(1), as col() counts from 1.
    return QString::number(rec.col(field - TicketField));
}

std::optional<QString> RouteDocument::fieldProblem(int field, const QString& text) {
    return field == NameField ? RouteChecks::nameProblem(text) : RouteChecks::number(text).problem;
}

std::optional<QString> RouteDocument::setField(int stop, int field, const QString& text) {
    if (std::optional<QString> problem = fieldProblem(field, text))
        return problem;
    // The change is made on a copy of the record and reaches stops_ only through the command. Col
    // counts from 0, so field 3 goes to its element 0.
    DataRec rec = stops_.at(size_t(stop));
    if (field == NameField)
        rec.ChimeiBytes = Cp932::fromUnicode(text);
    else if (field == TicketField)
        rec.SeiriNum = RouteChecks::number(text).value;
    else
        rec.Col.at(size_t(field - FirstColumnField)) = RouteChecks::number(text).value;
    // Entering the value that is already there makes no undo step and does not mark the document
    // as modified.
    if (rec == stops_[size_t(stop)])
        return std::nullopt;
    undoStack_.push(new ReplaceCommand<DataRec>(*this, &RouteDocument::replaceStops, stop,
                                                {stops_[size_t(stop)]}, {rec},
                                                QStringLiteral("%1件目の変更").arg(stop + 1)));
    return std::nullopt;
}

std::optional<QString> RouteDocument::insertStop(int before) {
    // The check is on the count after the insertion, so a list at its limit is refused before
    // anything changes.
    if (const std::optional<QString> problem =
            RouteChecks::stopCountProblem(qsizetype(stops_.size()) + 1))
        return problem;
    undoStack_.push(insertion(*this, &RouteDocument::replaceStops, stops_, before,
                              QStringLiteral("停留所の挿入")));
    return std::nullopt;
}

// A range that reaches outside the list is cut to it; null means that nothing was left to remove,
// and no step is made.
void RouteDocument::removeStops(int first, int count) {
    if (QUndoCommand* command = removal(*this, &RouteDocument::replaceStops, stops_, first, count,
                                        QStringLiteral("停留所の削除")))
        undoStack_.push(command);
}

void RouteDocument::moveStop(int stop, int direction) {
    if (QUndoCommand* command = swapWithNeighbour(*this, &RouteDocument::replaceStops, stops_, stop,
                                                  direction, QStringLiteral("停留所の移動")))
        undoStack_.push(command);
}

// Writes a block of values as a single undo step. A block that does not fit is dropped without a
// message, so a caller that wants to tell the user checks beforehand. Unlike setField(), it makes
// a step even when the values are the same.
void RouteDocument::setColumns(int firstStop, int firstColumn,
                               const std::vector<std::vector<int16_t>>& block,
                               const QString& commandText) {
    // A negative firstStop is ruled out before the addition, where the unsigned size would make it
    // wrap round.
    if (block.empty() || firstStop < 0 || firstColumn < 1 ||
        firstStop + block.size() > stops_.size())
        return;
    // The values go into copies of the rows, so a return halfway through the loop leaves stops_ as
    // it was.
    std::vector<DataRec> rows = slice(stops_, firstStop, int(block.size()));
    for (size_t r = 0; r < block.size(); ++r) {
        // firstColumn counts from 1 and Col from 0: with 150 columns, a row of 3 values at column
        // 149 needs 148 + 3 = 151 places and is refused.
        if (firstColumn - 1 + block[r].size() > size_t(DataRec::ColumnCount))
            return;
        std::copy(block[r].begin(), block[r].end(), rows[r].Col.begin() + (firstColumn - 1));
    }
    undoStack_.push(new ReplaceCommand<DataRec>(*this, &RouteDocument::replaceStops, firstStop,
                                                slice(stops_, firstStop, int(block.size())),
                                                std::move(rows), commandText));
}

QString RouteDocument::tapeFieldText(int entry, TapeField field) const {
    const TapeEntry& e = tape_.at(size_t(entry));
    switch (field) {
    case TapeField::Text:
        return e.Text;
    case TapeField::Link:
        return QString::number(e.LinkToData);
    case TapeField::Flag:
        break;
    }
    return QString::number(e.SoundFlag);
}

std::optional<QString> RouteDocument::tapeFieldProblem(TapeField field, const QString& text) {
    return field == TapeField::Text ? RouteChecks::tapeTextProblem(text)
                                    : RouteChecks::number(text).problem;
}

std::optional<QString> RouteDocument::setTapeField(int entry, TapeField field,
                                                   const QString& text) {
    if (std::optional<QString> problem = tapeFieldProblem(field, text))
        return problem;
    TapeEntry changed = tape_.at(size_t(entry));
    if (field == TapeField::Text)
        changed.Text = text;
    else
        (field == TapeField::Link ? changed.LinkToData : changed.SoundFlag) =
            RouteChecks::number(text).value;
    // This refers into tape_, so it is copied into the command before push() overwrites that
    // entry.
    const TapeEntry& now = tape_[size_t(entry)];
    if (changed.Text == now.Text && changed.LinkToData == now.LinkToData &&
        changed.SoundFlag == now.SoundFlag)
        return std::nullopt;
    undoStack_.push(
        new ReplaceCommand<TapeEntry>(*this, &RouteDocument::replaceTape, entry, {now}, {changed},
                                      QStringLiteral("放送%1件目の変更").arg(entry + 1)));
    return std::nullopt;
}

void RouteDocument::insertTapeEntry(int before) {
    undoStack_.push(
        insertion(*this, &RouteDocument::replaceTape, tape_, before, QStringLiteral("放送の挿入")));
}

void RouteDocument::removeTapeEntries(int first, int count) {
    if (QUndoCommand* command = removal(*this, &RouteDocument::replaceTape, tape_, first, count,
                                        QStringLiteral("放送の削除")))
        undoStack_.push(command);
}

void RouteDocument::moveTapeEntry(int entry, int direction) {
    if (QUndoCommand* command = swapWithNeighbour(*this, &RouteDocument::replaceTape, tape_, entry,
                                                  direction, QStringLiteral("放送の移動")))
        undoStack_.push(command);
}

// Called by the commands in both directions. A direct call would change the list without the undo
// stack knowing, and the indexes in earlier commands might no longer fit.
void RouteDocument::replaceStops(int first, int count, const std::vector<DataRec>& rows) {
    replaceRange(stops_, first, count, rows);
    // Sent after the change, so a listener already reads the new list. One stop inserted at 4 is
    // announced as (4, 0, 1), two removed there as (4, 2, 0).
    emit stopsReplaced(first, count, int(rows.size()));
}

void RouteDocument::replaceTape(int first, int count, const std::vector<TapeEntry>& entries) {
    replaceRange(tape_, first, count, entries);
    emit tapeReplaced(first, count, int(entries.size()));
}

QByteArray RouteDocument::tapeBytes() const {
    QByteArray bytes;
    for (const TapeEntry& entry : tape_)
        bytes += TapeCsv::entryLine(entry.Text, entry.LinkToData, entry.SoundFlag);
    return bytes;
}

// A list emptied by the user is still written when its file exists; otherwise the old
// announcements would come back at the next opening.
bool RouteDocument::savesTape() const {
    return !(tape_.empty() && tapeFile_.status == FileState::Status::Missing);
}

RouteDocument::SaveOutcome RouteDocument::save(bool replaceUnreadable) {
    if (const std::optional<QString> problem =
            RouteChecks::stopCountProblem(qsizetype(stops_.size())))
        return {SaveOutcome::Status::Refused, fareFile_.path, *problem};
    const bool writeTape = savesTape();
    // Both asked about before either is written: a refusal leaves both files as they were.
    for (const FileState* file : {&fareFile_, writeTape ? &tapeFile_ : nullptr}) {
        // The second pointer is null when the announcements are not written, and their file then
        // needs no question.
        if (file && file->status == FileState::Status::Unreadable && !replaceUnreadable)
            return {SaveOutcome::Status::UnreadableFile, file->path, file->reason};
    }
    if (SaveOutcome outcome = saveFile(fareFile_.path, fareBytes()); !outcome.saved())
        return outcome;
    // The file now holds this document's content: a later save neither asks about it nor counts it
    // as new.
    fareFile_.status = FileState::Status::Read;
    if (writeTape) {
        // When this fails, the fare file is already on disk, but the stack is not marked clean:
        // the edits still count as unsaved, and the next save writes both files again.
        if (SaveOutcome outcome = saveFile(tapeFile_.path, tapeBytes()); !outcome.saved())
            return outcome;
        tapeFile_.status = FileState::Status::Read;
    }
    // The undo steps are kept; undoing past this point makes the document modified again.
    undoStack_.setClean();
    return {};
}

RouteDocument::SaveOutcome RouteDocument::saveFile(const QString& path, const QByteArray& bytes) {
    const SafeSave::Outcome outcome = SafeSave::write(path, bytes);
    if (outcome.saved())
        return {};
    return {SaveOutcome::Status::Failed, path, SafeSave::reasonText(outcome)};
}
