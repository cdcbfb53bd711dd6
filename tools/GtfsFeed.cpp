/*
 * Gives access to the files of a GTFS feed by name, whether they lie in a folder, in a zip read
 * through libzip, or in memory, and hands the rows of one CSV table to a callback. Opening a feed
 * picks the implementation; a read then answers with the bytes, a problem text, or "not present",
 * so an absent file is told apart from an unreadable one. A table maps the columns its caller asks
 * for to their places in the header before it passes on a row. What is wrong with the header, the
 * quoting or a value is collected as findings under the table's file name, so reading goes on past
 * it.
 */
#include "GtfsFeed.h"

#include "Hy3File.h"
#include "RegularFile.h"
#include "ZipLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A feed's largest file, stop_times.txt, holds some 50 bytes a stop time: a whole country's
// timetable stays below this, and a zip entry claiming more is refused before it is unpacked.
constexpr qint64 MaxFileBytes = qint64(1) << 30;

QString tooLarge(qint64 size) {
    return QStringLiteral("%1バイトあります(%2バイトまで)").arg(size).arg(MaxFileBytes);
}

class FolderFeed final : public GtfsFeed {
public:
    explicit FolderFeed(QString folder) : folder_(std::move(folder)) {}

    File read(const QString& name) const override {
        File result;
        QFile file;
        // Only Missing leaves `present` false. A name that exists but cannot be opened as a
        // regular file counts as present with a problem, so that it is not taken for a file the
        // feed leaves out.
        const RegularFile::Opened opened = RegularFile::open(folder_ + u'/' + name, file);
        if (opened.status == RegularFile::Opened::Status::Missing)
            return result;
        result.present = true;
        if (opened.status != RegularFile::Opened::Status::Opened) {
            result.problem = RegularFile::errorText(opened.error);
            return result;
        }
        if (opened.size > MaxFileBytes) {
            result.problem = tooLarge(opened.size);
            return result;
        }
        // Reads no more than the size seen at opening, so a file that grows meanwhile cannot
        // exceed the limit checked above.
        result.bytes = file.read(opened.size);
        if (file.error() != QFileDevice::NoError)
            result.problem = file.errorString();
        return result;
    }

private:
    QString folder_;
};

QString zipErrorText(const ZipLibrary& zip, int code) {
    zip_error_t error;
    zip.zip_error_init_with_code(&error, code);
    // The text belongs to `error`, so it is copied into a QString before zip_error_fini releases
    // it.
    const QString text = QString::fromUtf8(zip.zip_error_strerror(&error));
    zip.zip_error_fini(&error);
    return text;
}

// No zip opens without libzip, which is opened with the first one; a folder still reads.
QString zipLibraryMissing() {
    return QStringLiteral("zipファイルを読むライブラリ(libzip)が見つかりません。"
                          "展開したフォルダーを選ぶか、libzipを入れてください");
}

QString damaged(const QString& reason) {
    return QStringLiteral("zipファイルが壊れています(%1)").arg(reason);
}

// Why an entry could not be read, by libzip's error. libzip sees no error in an entry whose
// content is shorter or longer than its stated size: `unsaid` is the reason given then.
QString entryProblem(const ZipLibrary& zip, zip_error_t* error, const QString& unsaid) {
    switch (zip.zip_error_code_zip(error)) {
    case ZIP_ER_OK:
        return damaged(unsaid);
    case ZIP_ER_CRC:
        return damaged(QStringLiteral("CRCが合いません"));
    case ZIP_ER_INCONS:
        return damaged(QStringLiteral("記録と中身が食い違っています"));
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return damaged(QStringLiteral("圧縮されたデータが正しくありません"));
    case ZIP_ER_EOF:
        return damaged(QStringLiteral("途中で終わっています"));
    default:
        return QStringLiteral("zipファイルから読めません(%1)")
            .arg(QString::fromUtf8(zip.zip_error_strerror(error)));
    }
}

// For calls that return a bare code, as zip_fclose does, instead of leaving a zip_error_t: builds
// one for the lookup above and releases it afterwards.
QString entryProblem(const ZipLibrary& zip, int code, const QString& unsaid) {
    zip_error_t error;
    zip.zip_error_init_with_code(&error, code);
    QString problem = entryProblem(zip, &error, unsaid);
    zip.zip_error_fini(&error);
    return problem;
}

QString sizeMismatch(zip_uint64_t statedSize) {
    return QStringLiteral("記録された大きさ%1バイトと中身が合いません").arg(statedSize);
}

class ZipFeed final : public GtfsFeed {
public:
    // Takes over the archive; `keep` holds the bytes an archive in memory is read from.
    ZipFeed(const ZipLibrary& zip, zip_t* archive, QByteArray keep)
        : zip_(zip), archive_(archive), keep_(std::move(keep)) {}
    // Discarding closes the archive without writing anything. It runs in the destructor's body,
    // before the members go, so `keep_` still holds the bytes the archive may be reading.
    ~ZipFeed() override { zip_.zip_discard(archive_); }
    ZipFeed(const ZipFeed&) = delete;
    ZipFeed& operator=(const ZipFeed&) = delete;

    File read(const QString& name) const override {
        File result;
        // With flags 0 the whole entry name must match, case included: a table inside a subfolder
        // of the zip is not found and counts as not present.
        const zip_int64_t index = zip_.zip_name_locate(archive_, name.toUtf8().constData(), 0);
        if (index < 0)
            return result;
        result.present = true;
        zip_stat_t stat;
        zip_.zip_stat_init(&stat);
        if (zip_.zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) != 0) {
            result.problem = entryProblem(zip_, zip_.zip_get_error(archive_),
                                          QStringLiteral("記録を読めません"));
            return result;
        }
        // libzip marks in `valid` which fields of the stat it filled in; `size` means nothing
        // without its bit.
        if (!(stat.valid & ZIP_STAT_SIZE)) {
            result.problem = damaged(QStringLiteral("大きさが記録されていません"));
            return result;
        }
        // Checked before readWhole() allocates the stated size, so the entry's mere claim cannot
        // use up memory. Exactly MaxFileBytes still passes.
        if (stat.size > zip_uint64_t(MaxFileBytes)) {
            result.problem = tooLarge(qint64(stat.size));
            return result;
        }
        zip_file_t* entry = zip_.zip_fopen_index(archive_, zip_uint64_t(index), 0);
        if (!entry) {
            result.problem =
                entryProblem(zip_, zip_.zip_get_error(archive_), QStringLiteral("開けません"));
            return result;
        }
        result.problem = readWhole(entry, stat.size, result.bytes);
        return result;
    }

private:
    // Reads all of an open entry into `bytes` and closes it; the problem, or empty.
    QString readWhole(zip_file_t* entry, zip_uint64_t size, QByteArray& bytes) const {
        bytes.resize(qsizetype(size));
        const zip_int64_t got = zip_.zip_fread(entry, bytes.data(), size);
        // A checksum or inflate error shows only once the entry has been read to its end.
        char beyond = 0;
        // With 100 bytes stated, content of 90 gives got = 90, and content of 120 fills the buffer
        // but lets the extra read return 1; neither is complete. Only a full read followed by a
        // clean 0 is.
        const bool complete = got == zip_int64_t(size) && zip_.zip_fread(entry, &beyond, 1) == 0;
        // The entry's error has to be fetched here, because zip_fclose below frees the entry
        // together with its error.
        QString problem =
            complete ? QString()
                     : entryProblem(zip_, zip_.zip_file_get_error(entry), sizeMismatch(size));
        // The close stands in the initialiser so that it happens whether or not reading failed.
        // Its code is used only when there is no problem yet, which keeps the first reason found.
        if (const int closed = zip_.zip_fclose(entry); problem.isEmpty() && closed != ZIP_ER_OK)
            problem = entryProblem(zip_, closed, sizeMismatch(size));
        // Partly read or damaged content is never handed on beside a problem.
        if (!problem.isEmpty())
            bytes.clear();
        return problem;
    }

    const ZipLibrary& zip_;
    zip_t* archive_;
    QByteArray keep_;
};

class MemoryFeed final : public GtfsFeed {
public:
    explicit MemoryFeed(QHash<QString, QByteArray> files) : files_(std::move(files)) {}

    File read(const QString& name) const override {
        const auto found = files_.constFind(name);
        // A name in the map is present even when its bytes are empty.
        return found == files_.cend() ? File{} : File{true, *found, {}};
    }

private:
    QHash<QString, QByteArray> files_;
};

} // namespace

std::unique_ptr<GtfsFeed> GtfsFeed::fromFiles(QHash<QString, QByteArray> files) {
    return std::make_unique<MemoryFeed>(std::move(files));
}

// Returns null and sets `problem` on failure; on success `problem` is left untouched. Folders are
// handled first, so they need no libzip.
std::unique_ptr<GtfsFeed> GtfsFeed::open(const QString& path, QString& problem) {
    const QFileInfo info(path);
    if (info.isDir())
        return std::make_unique<FolderFeed>(path);
    if (!info.exists()) {
        problem = QStringLiteral("ありません");
        return nullptr;
    }
    const ZipLibrary* zip = ZipLibrary::get();
    if (!zip) {
        problem = zipLibraryMissing();
        return nullptr;
    }
    int code = 0;
    zip_t* archive = zip->zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        problem = QStringLiteral("zipファイルとして開けません: %1").arg(zipErrorText(*zip, code));
        return nullptr;
    }
    // libzip reads the file itself here, so there are no bytes to keep.
    return std::make_unique<ZipFeed>(*zip, archive, QByteArray());
}

std::unique_ptr<GtfsFeed> GtfsFeed::fromZipBytes(const QByteArray& zip, QString& problem) {
    const ZipLibrary* library = ZipLibrary::get();
    if (!library) {
        problem = zipLibraryMissing();
        return nullptr;
    }
    zip_error_t error;
    library->zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads from these bytes in place, so they must
    // outlive the archive.
    zip_source_t* source =
        library->zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    zip_t* archive = source ? library->zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        problem = QStringLiteral("zipファイルとして開けません: %1")
                      .arg(QString::fromUtf8(library->zip_error_strerror(&error)));
        // An open archive owns its source, but a failed open leaves it with the caller, so it is
        // freed only on this path.
        if (source)
            library->zip_source_free(source);
        library->zip_error_fini(&error);
        return nullptr;
    }
    library->zip_error_fini(&error);
    // The QByteArray copy shares the data block instead of duplicating it, so the pointer given to
    // libzip stays valid after the caller drops or changes its own.
    return std::make_unique<ZipFeed>(*library, archive, zip);
}

// `fieldOf_` holds, for each wanted column, its 0-based field in the file, or -1 while not found.
// It takes its size from `columns_`, which must therefore be declared before it in the class.
GtfsTable::GtfsTable(QString fileName, std::initializer_list<Column> columns,
                     FeedFindings& findings)
    : fileName_(std::move(fileName)), columns_(columns), fieldOf_(columns_.size(), -1),
      findings_(findings) {}

// For wanted columns {stop_name, stop_id} and a header "stop_id,stop_name", `fieldOf_` becomes {1,
// 0}. Blanks around a name are ignored, the first of two equal names wins, and unknown names are
// passed over. The check does not stop at the first missing required column, so one run reports
// them all.
bool GtfsTable::readHeader(const std::vector<CsvRawField>& fields) {
    for (size_t f = 0; f < fields.size(); ++f) {
        const QByteArray name = fields[f].bytes.trimmed().toByteArray();
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (fieldOf_[c] < 0 && name == columns_[c].name)
                fieldOf_[c] = int(f);
        }
    }
    bool complete = true;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].required && fieldOf_[c] < 0) {
            findings_.push_back({fileName_,
                                 {Diagnostic::Level::Error, 1, 0,
                                  QStringLiteral("必須の列「%1」がありません")
                                      .arg(QLatin1String(columns_[c].name))}});
            complete = false;
        }
    }
    return complete;
}

// Takes the first record as the header and calls `each` for the later ones only if no required
// column is missing. The result speaks of the header alone: quoting errors become findings but do
// not make it false.
bool GtfsTable::read(QByteArrayView bytes, const std::function<void(const Row&)>& each) {
    bool headerRead = false;
    bool complete = true;
    Diagnostics csvProblems;
    const CsvRecordSink sink = [&](int line, const std::vector<CsvRawField>& fields) {
        if (!headerRead) {
            headerRead = true;
            complete = readHeader(fields);
            return;
        }
        // The fields' bytes are valid only during this call, so `each` must not keep the row or
        // its byte views; text() gives a string that may be kept.
        if (complete)
            each(Row(*this, line, fields));
    };
    // A '#' at the start of a line is data here, such as an ID that begins with it, and must not
    // drop the row.
    scanCsv(bytes, CsvScanRules{.hashComments = false}, sink, csvProblems);
    for (Diagnostic& d : csvProblems)
        findings_.push_back({fileName_, std::move(d)});
    if (!headerRead) {
        findings_.push_back(
            {fileName_,
             {Diagnostic::Level::Error, 0, 0, QStringLiteral("見出しの行がありません")}});
        return false;
    }
    return complete;
}

// `column` is an index into the list given to the constructor, not a place in the file, and is not
// range-checked. Null means the file lacks the column or this record ends before it.
const CsvRawField* GtfsTable::Row::field(int column) const {
    const int at = table_.fieldOf_[size_t(column)];
    return at >= 0 && size_t(at) < fields_.size() ? &fields_[size_t(at)] : nullptr;
}

QByteArrayView GtfsTable::Row::bytes(int column) const {
    const CsvRawField* f = field(column);
    return f ? f->bytes : QByteArrayView();
}

int GtfsTable::Row::fieldNumber(int column) const {
    const CsvRawField* f = field(column);
    return f ? f->column : 0;
}

// An absent field gives an empty string without a finding; bytes that are not UTF-8 give one too,
// but add an error on every call.
QString GtfsTable::Row::text(int column) const {
    const CsvRawField* f = field(column);
    if (!f)
        return {};
    QString text;
    if (!decodeUtf8(f->bytes, text)) {
        error(column, QStringLiteral("UTF-8として読めないバイトがあります"));
        return {};
    }
    return text;
}

void GtfsTable::Row::add(Diagnostic::Level level, int column, const QString& text) const {
    const CsvRawField* f = field(column);
    table_.findings_.push_back(
        {table_.fileName_, {level, f ? f->line : line_, f ? f->column : 0, text}});
}

void GtfsTable::Row::error(int column, const QString& text) const {
    add(Diagnostic::Level::Error, column, text);
}

void GtfsTable::Row::warning(int column, const QString& text) const {
    add(Diagnostic::Level::Warning, column, text);
}
