#include "CsvReader.h"

#include <QStringDecoder>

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
int firstBadUtf8Line(const QByteArray& utf8) {
    int line = 1;
    qsizetype start = 0;
    while (start <= utf8.size()) {
        qsizetype end = utf8.indexOf('\n', start);
        if (end < 0)
            end = utf8.size();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString ignored = decoder(QByteArrayView(utf8).sliced(start, end - start));
        if (decoder.hasError())
            return line;
        start = end + 1;
        ++line;
    }
    return 0;
}

class CsvScanner {
public:
    explicit CsvScanner(const QString& text) : text_(text) {}

    CsvText scan() {
        while (at_ < text_.size()) {
            if (peek() == u'#' || lineIsBlank()) {
                skipLine();
                continue;
            }
            readRecord();
        }
        return std::move(result_);
    }

private:
    static bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }
    QChar peek() const { return at_ < text_.size() ? text_[at_] : QChar(); }
    bool atEnd() const { return at_ >= text_.size(); }

    // Steps over one line end (CR LF, LF or CR) and counts it.
    void takeLineEnd() {
        if (peek() == u'\r') {
            ++at_;
            if (peek() == u'\n')
                ++at_;
        } else if (peek() == u'\n') {
            ++at_;
        }
        ++line_;
    }

    // A line of nothing but spaces and tabs holds no record.
    bool lineIsBlank() const {
        qsizetype at = at_;
        while (at < text_.size() && (text_[at] == u' ' || text_[at] == u'\t'))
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
        CsvRecord record;
        record.line = line_;
        for (;;) {
            CsvField field;
            field.line = line_;
            field.column = int(record.fields.size()) + 1;
            if (peek() == u'"')
                readQuoted(field);
            else
                readPlain(field);
            record.fields.push_back(std::move(field));
            if (peek() == u',') {
                ++at_;
                continue;
            }
            break;
        }
        if (!atEnd())
            takeLineEnd();
        result_.records.push_back(std::move(record));
    }

    void readPlain(CsvField& field) {
        const qsizetype start = at_;
        while (!atEnd() && peek() != u',' && !isLineEnd(peek()))
            ++at_;
        field.text = text_.sliced(start, at_ - start);
    }

    void readQuoted(CsvField& field) {
        field.quoted = true;
        ++at_;
        for (;;) {
            if (atEnd()) {
                error(
                    field.line, field.column,
                    QStringLiteral("「\"」で始まった欄が閉じられないままファイルが終わっています"));
                return;
            }
            const QChar c = text_[at_];
            if (c == u'"') {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == u'"') {
                    field.text += u'"';
                    at_ += 2;
                    continue;
                }
                ++at_;
                break;
            }
            if (isLineEnd(c)) {
                const qsizetype start = at_;
                takeLineEnd();
                field.text += text_.sliced(start, at_ - start);
                continue;
            }
            field.text += c;
            ++at_;
        }
        if (!atEnd() && peek() != u',' && !isLineEnd(peek())) {
            error(line_, field.column,
                  QStringLiteral("閉じた「\"」の後に「,」でない文字があります"));
            while (!atEnd() && peek() != u',' && !isLineEnd(peek()))
                ++at_;
        }
    }

    void error(int line, int column, const QString& text) {
        result_.diagnostics.push_back({Diagnostic::Level::Error, line, column, text});
    }

    const QString& text_;
    qsizetype at_ = 0;
    int line_ = 1;
    CsvText result_;
};

} // namespace

CsvText readCsv(const QByteArray& utf8) {
    QByteArray bytes = utf8;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (const int badLine = firstBadUtf8Line(bytes)) {
        CsvText result;
        result.diagnostics.push_back({Diagnostic::Level::Error, badLine, 0,
                                      QStringLiteral("UTF-8として読めないバイトがあります")});
        return result;
    }
    const QString text = QString::fromUtf8(bytes);
    return CsvScanner(text).scan();
}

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
