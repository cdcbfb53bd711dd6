#include "TapeFile.h"

#include "Cp932.h"
#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace TapeFile {
namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

int32_t countLines(const QByteArray& bytes) {
    int32_t lines = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    }
    if (!bytes.isEmpty() && !isLineEnd(bytes.back()))
        ++lines; // a last line without its line end
    return lines;
}

// Hands out the fields of the file one by one; a comma or a line end ends a field, so a record
// that is short of fields goes on into the next line, as the file's readers always took it.
class FieldScanner {
public:
    explicit FieldScanner(const QByteArray& bytes) : bytes_(bytes) {}

    // The next field's bytes; none at the end of the file.
    std::optional<QByteArray> next() {
        if (!skipToField())
            return std::nullopt;
        QByteArray value;
        if (!emptyFieldPending_)
            value = current() == '"' ? quoted() : unquoted();
        endField();
        return value;
    }

private:
    bool atEnd() const { return at_ >= bytes_.size(); }
    char current() const { return bytes_[at_]; }

    void skipLineEnd() {
        if (current() == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n')
            ++at_;
        ++at_;
    }

    // Skips leading spaces and blank lines; false at the end of the file. A comma just before
    // the end of a line or of the file leaves an empty field there.
    bool skipToField() {
        for (;;) {
            while (!atEnd() && current() == ' ')
                ++at_;
            if (afterComma_ && (atEnd() || isLineEnd(current()))) {
                emptyFieldPending_ = true;
                return true;
            }
            if (atEnd())
                return false;
            if (!isLineEnd(current()))
                return true;
            skipLineEnd();
        }
    }

    QByteArray quoted() {
        const qsizetype start = ++at_;
        while (!atEnd() && current() != '"' && !isLineEnd(current()))
            ++at_;
        QByteArray value = bytes_.sliced(start, at_ - start);
        // Whatever stands between the closing quote and the next comma belongs to no field.
        while (!atEnd() && current() != ',' && !isLineEnd(current()))
            ++at_;
        return value;
    }

    QByteArray unquoted() {
        const qsizetype start = at_;
        while (!atEnd() && current() != ',' && !isLineEnd(current()))
            ++at_;
        return bytes_.sliced(start, at_ - start);
    }

    void endField() {
        emptyFieldPending_ = false;
        afterComma_ = !atEnd() && current() == ',';
        if (atEnd())
            return;
        if (afterComma_)
            ++at_;
        else
            skipLineEnd();
    }

    const QByteArray& bytes_;
    qsizetype at_ = 0;
    bool afterComma_ = false;
    bool emptyFieldPending_ = false;
};

std::optional<int16_t> wholeNumber(const std::optional<QByteArray>& field) {
    if (!field)
        return std::nullopt;
    const QByteArray text = field->trimmed();
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < INT16_MIN || value > INT16_MAX)
        return std::nullopt;
    return int16_t(value);
}

} // namespace

std::optional<Reading> read(const QByteArray& bytes) {
    Reading reading;
    reading.lineCount = countLines(bytes);
    // Counted before anything is kept, so that a list of many short lines takes no memory.
    if (reading.lineCount > MaxEntries)
        return std::nullopt;
    reading.entries.resize(size_t(reading.lineCount));
    if (reading.lineCount == 0)
        return reading;
    FieldScanner fields(bytes);
    while (const std::optional<QByteArray> text = fields.next()) {
        if (++reading.position > reading.lineCount)
            return reading;
        TapeEntry& entry = reading.entries[size_t(reading.position - 1)];
        entry.Text = Cp932::toUnicode(*text);
        const std::optional<int16_t> link = wholeNumber(fields.next());
        if (!link)
            return reading;
        entry.LinkToData = *link;
        const std::optional<int16_t> sound = wholeNumber(fields.next());
        if (!sound)
            return reading;
        entry.SoundFlag = *sound;
    }
    reading.ok = true;
    return reading;
}

std::optional<Reading> readFile(const QString& path) {
    const RegularFile::Read file = RegularFile::readAll(path, MaxFileBytes);
    if (!file.bytes)
        return std::nullopt;
    return read(*file.bytes);
}

QString path(const QString& folder, const QString& routeName) {
    const QString name = routeName + QStringLiteral("tp.csv");
    const QString exact = folder + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList found = dir.entryList({name}, QDir::Files | QDir::Hidden, QDir::Name);
    return found.isEmpty() ? exact : folder + found.first();
}

} // namespace TapeFile
