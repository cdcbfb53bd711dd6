#pragma once

#include "Hy3File.h" // DataRec

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

class MessageService;
class QWidget;

// The fare table of the loaded route and the route state that goes with it. One instance lives
// for the whole run, owned by the application object.
class DataIo {
public:
    static constexpr int RowCount = 301;
    // SetData's columns: 1 the stop name, 2 the ticket number, 3..152 data columns 1..150.
    static constexpr int CellColumnCount = 2 + DataRec::ColumnCount;

    DataIo();

    // Route state. KeitoStr and Kukan are written by the route set, DataCnt and NowIdx by
    // LoadHy3 (and NowIdx by stepping). DataCnt stays 0 until a route has been loaded.
    QString KeitoStr;    // the route number text exactly as keyed in
    int16_t Kukan = 1;   // the starting row and first fare cell shown, 1..300
    int16_t DataCnt = 0; // records of the loaded route
    int16_t NowIdx = 0;  // current stop counted from 0; the row shown is NowIdx + 1

    // Row r of the table, 1..301; any other r throws std::out_of_range.
    const DataRec& row(int r) const;
    // The rows up to the highest one ever written (those past it are empty); element 0 is row 1.
    const std::vector<DataRec>& rows() const { return DataTbl_; }

    // Every row back to an empty name and zeros.
    void ClearData();

    // Stores one cell: column 1 the stop name (a QByteArray is taken as code-page-932 bytes as
    // they are, anything else as text), column 2 the ticket number, 3..152 data column
    // column - 2, each as a 16-bit integer (fractions round half to even).
    // Throws std::out_of_range for a row outside 1..301 or a column outside 1..152,
    // std::overflow_error for a number outside -32768..32767 and std::invalid_argument for a
    // value that is not a number.
    void SetData(int row, int column, const QVariant& value);

    // Reads the fare data file at `path` for a route starting at row `section` (1..300; any other
    // value throws std::out_of_range). On success the table holds the file's records, DataCnt
    // their count and NowIdx = section - 1. On failure a message box has been shown and the
    // table, DataCnt and NowIdx are as they were. Only a regular file is read, and of it only
    // the records (at most Hy3File::MaxTableFileBytes): a pipe, a device or a huge file neither
    // blocks nor fills the memory.
    bool LoadHy3(const QString& path, int16_t section, MessageService& messages, QWidget* owner);
    // The same for a file already read into memory.
    bool loadHy3Contents(QByteArrayView file, int16_t section, MessageService& messages,
                         QWidget* owner);

    // The route number as the file names use it: the numeric value of the entry as decimal text
    // ("00012" gives "12", "" gives "0").
    static QString routeName(const QString& keitoStr);
    // The folder as a prefix for file names: a separator added unless it is empty or already
    // ends in one.
    static QString folderPrefix(const QString& folder);
    // The fare data file of a route: folder prefix + route name + ".hy3".
    static QString fareFilePath(const QString& folder, const QString& keitoStr);

private:
    // The bytes of the file that the records take; no value once a message has been shown.
    std::optional<QByteArray> readFareFile(const QString& path, MessageService& messages,
                                           QWidget* owner) const;
    bool refuse(MessageService& messages, QWidget* owner, const QString& text) const;
    // Clears rows first..301; rows past the highest one written are clear already.
    void clearRows(int first);
    // Makes rows 1..r exist in the table, never moving those that do.
    void reachRow(int r);

    std::vector<DataRec> DataTbl_; // element 0 is row 1
    int highestWrittenRow_ = 0;
};
