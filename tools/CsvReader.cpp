/*
 * Splits UTF-8 CSV bytes into records and fields, and formats fields and diagnostics for output.
 * readCsv and scanCsv both drop a byte order mark and run a CsvScanner, which walks the bytes once
 * and hands each record to a sink. scanCsv passes the raw bytes on unchecked, while readCsv first
 * refuses text that is not UTF-8 and then copies the fields into strings. Raw fields are views
 * into the input or into the scanner's own storage, so a sink has to copy what it wants to keep. A
 * quoting error is reported and scanning goes on.
 */
#include "CsvReader.h"

#include <QStringDecoder>

#include <deque>

QString formatDiagnostic(const QString& fileName, const Diagnostic& diagnostic) {
    QString place = fileName;
    if (diagnostic.line > 0)
        place += QStringLiteral(":%1").arg(diagnostic.line);
    if (diagnostic.line > 0 && diagnostic.column > 0)
        place += QStringLiteral(":%1").arg(diagnostic.column);
    const QString level = diagnostic.level == Diagnostic::Level::Error ? QStringLiteral("エラー")
                                                                       : QStringLiteral("警告");
    return place + QStringLiteral(": ") + level + QStringLiteral(": ") + diagnostic.text;
}

namespace {

// The first line holding bytes that are not UTF-8, or 0 when all of it is.
int firstBadUtf8Line(QByteArrayView utf8) {
    int line = 1;
    qsizetype start = 0;
    while (start <= utf8.size()) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0)
            end = utf8.size();
        // A new stateless decoder for each line makes a sequence cut off by the line end an error
        // of that line instead of carrying it into the next.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder's result is lazy: converting it to a QString does the decoding, so
        // hasError() means something only afterwards.
        const QString ignored = decoder(utf8.sliced(start, end - start));
        if (decoder.hasError())
            return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

// Works on the bytes: the separators are ASCII, which never occurs inside a UTF-8 sequence.
class CsvScanner {
public:
    CsvScanner(QByteArrayView text, const CsvScanRules& rules, const CsvRecordSink& sink,
               Diagnostics& diagnostics)
        : text_(text), rules_(rules), sink_(sink), diagnostics_(diagnostics) {}

    void scan() {
        while (at_ < text_.size()) {
            // Tested only where a record would start. A '#' or an empty line inside a quoted field
            // is consumed by readQuoted and stays data, and a '#' after leading spaces starts an
            // ordinary record.
            if ((rules_.hashComments && peek() == '#') || lineIsBlank()) {
                skipLine();
                continue;
            }
            readRecord();
        }
    }

private:
    static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
    // The '\0' given past the end matches no separator, but a NUL byte in the text looks the same,
    // so loops ask atEnd() as well.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool atEnd() const { return at_ >= text_.size(); }

    // Steps over one line end (CR LF, LF or CR) and counts it.
    void takeLineEnd() {
        if (peek() == '\r') {
            ++at_;
            if (peek() == '\n')
                ++at_;
        } else if (peek() == '\n') {
            ++at_;
        }
        ++line_;
    }

    // A line of nothing but spaces and tabs holds no record.
    bool lineIsBlank() const {
        // Looks ahead without moving at_, because leading spaces belong to the first field if the
        // line does hold a record.
        qsizetype at = at_;
        while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t'))
            ++at;
        return at >= text_.size() || isLineEnd(text_[at]);
    }

    void skipLine() {
        while (!atEnd() && !isLineEnd(peek()))
            ++at_;
        if (!atEnd())
            takeLineEnd();
    }

    void readRecord() {
        // Kept now because a quoted field may span lines and move line_ on.
        const int recordLine = line_;
        fields_.clear();
        unquoted_.clear();
        for (;;) {
            CsvRawField field;
            field.line = line_;
            field.column = int(fields_.size()) + 1;
            if (peek() == '"')
                readQuoted(field);
            else
                readPlain(field);
            fields_.push_back(field);
            // A comma always promises another field, so "a,b," has three, the last one empty, even
            // at the end of the text.
            if (peek() == ',') {
                ++at_;
                continue;
            }
            break;
        }
        if (!atEnd())
            takeLineEnd();
        sink_(recordLine, fields_);
    }

    void readPlain(CsvRawField& field) {
        const qsizetype start = at_;
        while (!atEnd() && peek() != ',' && !isLineEnd(peek()))
            ++at_;
        field.bytes = text_.sliced(start, at_ - start);
    }

    void readQuoted(CsvRawField& field) {
        field.quoted = true;
        // Later quoted fields are added behind this one without moving it, so views already stored
        // in fields_ stay valid until the next record clears both.
        QByteArray& bytes = unquoted_.emplace_back();
        ++at_;
        for (;;) {
            if (atEnd()) {
                // Placed at the opening quote, where the mistake can be found, not at the end of
                // the file. What was gathered so far is kept as the field.
                error(
                    field.line, field.column,
                    QStringLiteral("「\"」で始まった欄が閉じられないままファイルが終わっています"));
                break;
            }
            const char c = text_[at_];
            if (c == '"') {
                // A doubled quote stands for one and a single quote closes: "say ""hi""" yields
                // say "hi".
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                    bytes += '"';
                    at_ += 2;
                    continue;
                }
                ++at_;
                break;
            }
            // The line end is copied as it stands, CR LF included, and goes through takeLineEnd so
            // that the line count stays right.
            if (isLineEnd(c)) {
                const qsizetype start = at_;
                takeLineEnd();
                bytes += text_.sliced(start, at_ - start);
                continue;
            }
            bytes += c;
            ++at_;
        }
        // The view is taken only once the bytes are complete, since appending may move their
        // buffer.
        field.bytes = bytes;
        // For "ab"cd,e the field stays ab, cd is reported and dropped, and e is still read as the
        // next field.
        if (!atEnd() && peek() != ',' && !isLineEnd(peek())) {
            error(line_, field.column,
                  QStringLiteral("閉じた「\"」の後に「,」でない文字があります"));
            while (!atEnd() && peek() != ',' && !isLineEnd(peek()))
                ++at_;
        }
    }

    void error(int line, int column, const QString& text) {
        diagnostics_.push_back({Diagnostic::Level::Error, line, column, text});
    }

    QByteArrayView text_;
    const CsvScanRules& rules_;
    const CsvRecordSink& sink_;
    Diagnostics& diagnostics_;
    qsizetype at_ = 0;
    int line_ = 1;
    std::vector<CsvRawField> fields_;
    // The unescaped bytes of this record's quoted fields; a deque keeps them where they are.
    std::deque<QByteArray> unquoted_;
};

QByteArrayView withoutByteOrderMark(QByteArrayView utf8) {
    return utf8.startsWith("\xEF\xBB\xBF") ? utf8.sliced(3) : utf8;
}

} // namespace

CsvText readCsv(const QByteArray& utf8) {
    const QByteArrayView bytes = withoutByteOrderMark(utf8);
    CsvText result;
    if (const int badLine = firstBadUtf8Line(bytes)) {
        result.diagnostics.push_back({Diagnostic::Level::Error, badLine, 0,
                                      QStringLiteral("UTF-8として読めないバイトがあります")});
        return result;
    }
    const CsvRecordSink keep = [&result](int line, const std::vector<CsvRawField>& fields) {
        CsvRecord& record = result.records.emplace_back();
        record.line = line;
        for (const CsvRawField& raw : fields)
            record.fields.push_back(
                {QString::fromUtf8(raw.bytes), raw.line, raw.column, raw.quoted});
    };
    CsvScanner(bytes, CsvScanRules{}, keep, result.diagnostics).scan();
    return result;
}

void scanCsv(QByteArrayView utf8, const CsvScanRules& rules, const CsvRecordSink& sink,
             Diagnostics& diagnostics) {
    CsvScanner(withoutByteOrderMark(utf8), rules, sink, diagnostics).scan();
}

bool decodeUtf8(QByteArrayView bytes, QString& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text is assigned even when the result is false, so callers have to look at the result
    // first.
    text = decoder(bytes);
    return !decoder.hasError();
}

// An empty text is quoted because alone on its line it would be skipped as blank, and a leading
// '#' because it could turn the record into a comment. Quotes inside are doubled, which readQuoted
// undoes.
QString csvField(const QString& text) {
    const bool needsQuotes = text.isEmpty() || text.contains(u',') || text.contains(u'"') ||
                             text.contains(u'\n') || text.contains(u'\r') ||
                             text.startsWith(u'#') || text != text.trimmed();
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
