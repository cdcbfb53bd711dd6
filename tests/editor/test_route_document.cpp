// The route as the editor holds it: read through the program's readers, every edit undoable,
// checked with the fare-data tool's checks, and saved byte for byte as hy3tool makes the files.
#include "Cp932.h"
#include "EditorFiles.h"
#include "FarePaste.h"
#include "RouteDocument.h"
#include "SectionFareDialog.h"
#include "SectionFares.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace EditorFiles;

// These tests check that the editor's route document reads, edits and saves a route's files as
// hy3tool makes them. Most build a route in a scratch folder with hy3tool, open it in a
// RouteDocument, edit and save it, then compare bytes, stops or messages. The paste parser, the
// section table parser and the filling of fares are tested on values alone, without a document.
// Functions ending in _data supply rows whose columns the test of the same name fetches. The
// declaration here lets a pasted block be such a column.
Q_DECLARE_METATYPE(FarePaste::Block)

namespace {

// The document's announcements as the source hy3tool tape reads.
QByteArray tapeSource(const RouteDocument& document) {
    QByteArray csv = "放送文,データ連動,チャイム\n";
    // The text goes between quotes with nothing escaped. That holds for edited entries because
    // setTapeField refuses a quote or a line break in the text.
    for (const TapeEntry& e : document.tape())
        csv += '"' + e.Text.toUtf8() + "\"," + QByteArray::number(e.LinkToData) + ',' +
               QByteArray::number(e.SoundFlag) + '\n';
    return csv;
}

} // namespace

class TestRouteDocument : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every data row too, so no row sees another's files. The check that
    // 7tp.csv does not exist relies on this. Replacing the pointer also deletes the previous
    // folder.
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }
    void savesWhatHy3toolMakes_data();
    void savesWhatHy3toolMakes();
    void undoesAndRedoesEveryEdit();
    void refusesBadValues_data();
    void refusesBadValues();
    void refusesThe302ndStopAndAnEmptyRoute();
    void neverReplacesAFileThatDidNotRead_data();
    void neverReplacesAFileThatDidNotRead();
    void readsPastedText_data();
    void readsPastedText();
    void fillsFromAFareBySectionTable();
    void readsAFareBySectionTable_data();
    void readsAFareBySectionTable();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestRouteDocument::savesWhatHy3toolMakes_data() {
    QTest::addColumn<QString>("fares");
    QTest::addColumn<QString>("tape");
    QTest::addColumn<int>("stops");
    QTest::newRow("route 1") << sampleSource("1.fares.csv") << sampleSource("1.tape.csv") << 6;
    QTest::newRow("route 2, all forty tickets")
        << sampleSource("2.fares.csv") << sampleSource("2.tape.csv") << 45;
    QTest::newRow("route 3, long names and half-width kana")
        << sampleSource("3.fares.csv") << sampleSource("3.tape.csv") << 13;
    // An empty fares path tells the test to generate the source itself. The scratch folder of a
    // row does not exist yet while the rows are being declared, so a path into it cannot be given
    // here.
    QTest::newRow("301 stops, no announcements") << QString() << QString() << 301;
}

void TestRouteDocument::savesWhatHy3toolMakes() {
    QFETCH(QString, fares);
    QFETCH(QString, tape);
    QFETCH(int, stops);
    // The stop count serves twice: as the size of the generated source here and as the expected
    // size after opening.
    if (fares.isEmpty()) {
        fares = path("long.csv");
        writeAll(fares, longRouteCsv(stops));
    }
    QVERIFY(buildRoute(dir_->path(), 7, fares, tape));
    const QByteArray builtFares = readAll(path("7.hy3"));
    // With no announcement source there is no such file, and readAll gives empty bytes. The
    // comparisons with builtTape below then hold for a missing file as well.
    const QByteArray builtTape = readAll(path("7tp.csv"));

    RouteDocument document;
    document.open(dir_->path(), dir_->path(), 7);
    QCOMPARE(int(document.stops().size()), stops);
    QCOMPARE(document.fareFile().status, RouteDocument::FileState::Status::Read);
    QVERIFY(document.isClean());
    // Compared before any edit, so a difference here comes from reading and writing back, not from
    // a change.
    QCOMPARE(document.fareBytes(), builtFares);
    QCOMPARE(document.tapeBytes(), builtTape);

    // Changed and saved: what hy3tool builds of the same content.
    QCOMPARE(document.setField(stops - 1, RouteDocument::FirstColumnField, "990"), std::nullopt);
    QCOMPARE(document.setField(0, RouteDocument::NameField, "新しい停留所～東口"), std::nullopt);
    // The 301-stop route has no entry to edit. Its announcements stay untouched, which the check
    // for a missing file below needs.
    if (!document.tape().empty())
        QCOMPARE(
            document.setTapeField(0, RouteDocument::TapeField::Text, "次は、新しい停留所です。"),
            std::nullopt);
    QVERIFY(!document.isClean());
    QVERIFY(document.save().saved());
    QVERIFY(document.isClean());
    // The original source no longer matches the edited route, so the saved file is dumped to a new
    // source and built again. Equal bytes show that the document writes a file just as the tool
    // would.
    QCOMPARE(hy3tool({"dump", path("7.hy3"), path("dumped.csv")}).exitCode, 0);
    QCOMPARE(hy3tool({"build", path("dumped.csv"), path("rebuilt.hy3")}).exitCode, 0);
    QCOMPARE(readAll(path("7.hy3")), readAll(path("rebuilt.hy3")));
    // The round trip would also succeed if the edit had been lost, so the value is checked by
    // itself. Stops count from 0 and fare columns from 1: with 6 stops this is stops()[5].col(1).
    QCOMPARE(document.stops()[size_t(stops - 1)].col(1), int16_t(990));
    if (!tape.isEmpty()) {
        // The announcement source is written from the document's own entries, so this compares two
        // writers given the same content.
        writeAll(path("tape.csv"), tapeSource(document));
        QCOMPARE(hy3tool({"tape", path("tape.csv"), path("rebuilt-tp.csv")}).exitCode, 0);
        QCOMPARE(readAll(path("7tp.csv")), readAll(path("rebuilt-tp.csv")));
    } else {
        QVERIFY(!QFile::exists(path("7tp.csv"))); // none made where there was none
    }

    // Every edit undone and saved: the files hy3tool built, to the byte.
    while (document.undoStack().canUndo())
        document.undoStack().undo();
    // Saving must keep the undo history: the loop goes back past the earlier save to the state at
    // opening. If save cleared the stack, the edited bytes would remain and the next comparison
    // would fail.
    QVERIFY(document.save().saved());
    QCOMPARE(readAll(path("7.hy3")), builtFares);
    QCOMPARE(readAll(path("7tp.csv")), builtTape);
}

void TestRouteDocument::undoesAndRedoesEveryEdit() {
    QVERIFY(buildRoute(dir_->path(), 1, sampleSource("1.fares.csv"), sampleSource("1.tape.csv")));
    RouteDocument document;
    document.open(dir_->path(), dir_->path(), 1);
    // A copy, since the document's own stops change with the edits below.
    const std::vector<DataRec> stops = document.stops();
    const QByteArray tape = document.tapeBytes();
    QSignalSpy replaced(&document, &RouteDocument::stopsReplaced);

    QCOMPARE(document.insertStop(2), std::nullopt);
    QCOMPARE(document.stops().size(), stops.size() + 1);
    QCOMPARE(document.stops()[2], DataRec{});
    document.moveStop(0, +1);
    QCOMPARE(document.stops()[0], stops[1]);
    QCOMPARE(document.stops()[1], stops[0]);
    // Takes the first index and a count. The 6 stops became 7 with the insertion and are 5 after
    // this, one fewer than at the start.
    document.removeStops(3, 2);
    // The block's top left cell lands on stop 1, column 2, so its last value, 4, lands on stop 2,
    // column 3.
    document.setColumns(1, 2, {{1, 2}, {3, 4}}, "貼り付け");
    QCOMPARE(document.stops()[2].col(3), int16_t(4));
    document.insertTapeEntry(0);
    document.moveTapeEntry(0, +1);
    document.removeTapeEntries(2, 1);
    QCOMPARE(document.undoStack().count(), 7);
    // Four of the seven edits touch stops: insert, move, remove and set columns. The three
    // announcement edits must not raise this signal.
    QCOMPARE(replaced.count(), 4);

    while (document.undoStack().canUndo())
        document.undoStack().undo();
    QCOMPARE(document.stops(), stops);
    QCOMPARE(document.tapeBytes(), tape);
    // The document was clean when opened, so undoing everything makes it clean again without a
    // save.
    QVERIFY(document.isClean());
    while (document.undoStack().canRedo())
        document.undoStack().redo();
    QCOMPARE(document.stops()[2].col(3), int16_t(4));
    QCOMPARE(document.stops().size(), stops.size() - 1);
    QVERIFY(!document.isClean());
}

void TestRouteDocument::refusesBadValues_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const int fare = RouteDocument::FirstColumnField;
    QTest::newRow("fare above 16 bits") << fare << "40000"
                                        << "40000 は16ビットの範囲(-32768～32767)を超えています";
    // A column other than the first, and text with blanks around it. The message quotes the number
    // without the blanks.
    QTest::newRow("fare below 16 bits") << fare + 5 << " -32769 "
                                        << "-32769 は16ビットの範囲(-32768～32767)を超えています";
    QTest::newRow("fare not a number") << fare << "170円"
                                       << "「170円」は整数ではありません";
    QTest::newRow("ticket number out of range")
        << int(RouteDocument::TicketField) << "99999"
        << "99999 は16ビットの範囲(-32768～32767)を超えています";
    // Positions in the message count from 1, and the emoji counts as one character although a
    // QString holds it as two units.
    QTest::newRow("name the file cannot hold")
        << int(RouteDocument::NameField) << "駅前😀"
        << "地名の「😀」(3文字目)はCP932(シフトJIS)で表せません";
    // The limit is in bytes, not characters: 16384 characters of two bytes each make 32768, one
    // more than the 32767 allowed.
    QTest::newRow("name longer than the file holds")
        << int(RouteDocument::NameField) << QString(16384, u'駅')
        << "地名が32768バイトあります(32767バイトまで)";
}

void TestRouteDocument::refusesBadValues() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QVERIFY(buildRoute(dir_->path(), 1, sampleSource("1.fares.csv")));
    RouteDocument document;
    document.open(dir_->path(), dir_->path(), 1);
    const std::vector<DataRec> stops = document.stops();
    QCOMPARE(document.setField(1, field, text), std::optional<QString>(message));
    QCOMPARE(document.stops(), stops);
    // A refused value must leave no undo step behind, or the user could undo an edit that did not
    // happen.
    QCOMPARE(document.undoStack().count(), 0);
}

void TestRouteDocument::refusesThe302ndStopAndAnEmptyRoute() {
    writeAll(path("long.csv"), longRouteCsv(301));
    QVERIFY(buildRoute(dir_->path(), 5, path("long.csv"), sampleSource("1.tape.csv")));
    RouteDocument document;
    document.open(dir_->path(), dir_->path(), 5);
    // Inserting at the front is refused as well: the limit concerns the number of stops, not the
    // position.
    QCOMPARE(document.insertStop(0),
             std::optional<QString>("停留所は301件までです(302件目は加えられません)"));
    QCOMPARE(int(document.stops().size()), 301);
    QCOMPARE(document.setTapeField(0, RouteDocument::TapeField::Text, "「\"注意\"」"),
             std::optional<QString>("放送文に「\"」や改行は使えません"));

    const QByteArray before = readAll(path("5.hy3"));
    // The document itself may become empty while editing. It is save that refuses, and the file on
    // disk must keep its former bytes.
    document.removeStops(0, 301);
    const RouteDocument::SaveOutcome outcome = document.save();
    QCOMPARE(outcome.status, RouteDocument::SaveOutcome::Status::Refused);
    QCOMPARE(outcome.message, "停留所が1件もありません");
    QCOMPARE(readAll(path("5.hy3")), before);
}

void TestRouteDocument::neverReplacesAFileThatDidNotRead_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("stopsKept");
    // The first two bytes are the count, 2, low byte first. Record 1 starts at offset 2 and the
    // file ends inside it. The length 4 is given because the literal would otherwise stop at its
    // first zero byte.
    QTest::newRow("fares cut short")
        << "9.hy3" << QByteArray("\x02\x00\x00\x00", 4)
        << "1件目(オフセット2)でファイルが終わっています(データの数は2)" << 0;
    // The count 302 is 0x012E, stored as 2E 01. No records follow, yet the reason names the count
    // and not the end of the file, so the count is checked first.
    QByteArray tooMany(2, '\0');
    tooMany[0] = char(302 & 0xFF);
    tooMany[1] = char(302 >> 8);
    QTest::newRow("fares of 302 stops")
        << "9.hy3" << tooMany << "データの数が301を超えています(302)" << 0;
    // The first entry is good and the second has x where a number belongs. The 2 in the last
    // column is the bad entry's number; the test subtracts 1 to get the entries kept.
    QTest::newRow("announcements with a number that is none")
        << "9tp.csv" << QByteArray("\"次は、駅前です。\",1,1\r\n\"次は\",x,1\r\n")
        << "2件目の放送文が読めません(欄が足りないか、数が16ビットの整数ではありません)" << 2;
}

void TestRouteDocument::neverReplacesAFileThatDidNotRead() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(int, stopsKept);
    QVERIFY(buildRoute(dir_->path(), 9, sampleSource("1.fares.csv")));
    if (file.endsWith(".hy3") == false)
        QVERIFY(buildRoute(dir_->path(), 9, sampleSource("2.fares.csv")));
    writeAll(path(file), bytes);

    RouteDocument document;
    document.open(dir_->path(), dir_->path(), 9);
    const RouteDocument::FileState& state =
        file.endsWith(".hy3") ? document.fareFile() : document.tapeFile();
    QCOMPARE(state.status, RouteDocument::FileState::Status::Unreadable);
    QCOMPARE(state.reason, reason);
    QCOMPARE(state.path, path(file));
    if (file.endsWith(".hy3"))
        QCOMPARE(int(document.stops().size()), stopsKept);
    else
        QCOMPARE(int(document.tape().size()), stopsKept - 1); // the entries before the bad one

    // Unreadable fares leave no stops, and saving an empty route is refused with another status.
    // One stop makes the save depend on the unreadable file alone.
    if (document.stops().empty())
        QCOMPARE(document.insertStop(0), std::nullopt);
    const QByteArray otherFile = readAll(path(file.endsWith(".hy3") ? "9tp.csv" : "9.hy3"));
    RouteDocument::SaveOutcome outcome = document.save();
    QCOMPARE(outcome.status, RouteDocument::SaveOutcome::Status::UnreadableFile);
    QCOMPARE(outcome.path, path(file));
    QCOMPARE(outcome.message, reason);
    // Neither file written: the refusal comes before both.
    QCOMPARE(readAll(path(file)), bytes);
    QCOMPARE(readAll(path(file.endsWith(".hy3") ? "9tp.csv" : "9.hy3")), otherFile);

    // The argument true makes save replace the file that could not be read. Without it the same
    // call was refused above.
    QVERIFY(document.save(true).saved());
    QVERIFY(readAll(path(file)) != bytes);
}

void TestRouteDocument::readsPastedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<FarePaste::Block>("block");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a spreadsheet's block, CR LF")
        << "170\t180\r\n190\t-1\r\n"
        << FarePaste::Block{{170, 180}, {190, -1}} << QString();
    // An empty cell counts as 0 here, so 170, tab, line end gives the row 170, 0. In the section
    // table's text, empty places between separators give no fare.
    QTest::newRow("no last line end, empty cell is 0")
        << "170\t\n\t200" << FarePaste::Block{{170, 0}, {0, 200}} << QString();
    QTest::newRow("one value") << "230" << FarePaste::Block{{230}} << QString();
    QTest::newRow("ragged rows") << "1\t2\n3\n"
                                 << FarePaste::Block{}
                                 << "貼り付けるデータの2行目は1列あります(1行目は2列です。"
                                    "長方形の範囲をコピーして下さい)";
    QTest::newRow("fare out of range") << "1\t2\n3\t70000\n"
                                       << FarePaste::Block{}
                                       << "貼り付けるデータの2行2列目: 70000 は16ビットの範囲"
                                          "(-32768～32767)を超えています";
    QTest::newRow("text") << "運賃\t2\n"
                          << FarePaste::Block{}
                          << "貼り付けるデータの1行1列目: 「運賃」は整数ではありません";
    QTest::newRow("nothing") << " \n" << FarePaste::Block{} << "貼り付けるデータがありません";
    QTest::newRow("more rows than a route") << QString("1\n").repeated(302) << FarePaste::Block{}
                                            << "貼り付けるデータが大きすぎます(301行×150列まで)";
    // Rows are counted, not line ends: 301 line ends and one more value make 302 rows.
    QTest::newRow("302 rows, the last without its line end")
        << QString("1\n").repeated(301) + "1" << FarePaste::Block{}
        << "貼り付けるデータが大きすぎます(301行×150列まで)";
    QTest::newRow("301 rows") << QString("1\n").repeated(301)
                              << FarePaste::Block(301, std::vector<int16_t>{1}) << QString();
    // 150 tabs separate 151 cells, one column more than allowed.
    QTest::newRow("more columns than the data")
        << QString("1\t").repeated(150) + "1" << FarePaste::Block{}
        << "貼り付けるデータが大きすぎます(301行×150列まで)";
}

void TestRouteDocument::readsPastedText() {
    QFETCH(QString, text);
    QFETCH(FarePaste::Block, block);
    QFETCH(QString, problem);
    const FarePaste::Parsed parsed = FarePaste::parse(text);
    QCOMPARE(parsed.problem.value_or(QString()), problem);
    QCOMPARE(parsed.block, block);
    // Formatting a block and parsing it again must give the same block. Empty blocks are left out,
    // as text without data is reported as a problem.
    if (!block.empty())
        QCOMPARE(FarePaste::parse(FarePaste::format(block)).block, block);
}

void TestRouteDocument::fillsFromAFareBySectionTable() {
    // Tickets 1 and 2 issued at the first two stops, ticket 3 at the fourth; the third stop
    // issues none of its own.
    std::vector<DataRec> stops(5);
    const int tickets[] = {1, 2, 0, 3, 4};
    for (size_t s = 0; s < stops.size(); ++s)
        stops[s].SeiriNum = int16_t(tickets[s]);
    // The fare is picked by the stop's distance from the stop that issued the ticket, and the last
    // fare serves longer distances. Ticket 2 comes from stop 1, so at stop 3 the distance is 2 and
    // the fare 230. Stop 2 counts in that distance although it issues no ticket. Tickets not yet
    // issued get 0.
    const FarePaste::Block block = SectionFares::fill(stops, {170, 200, 230});
    // Four tickets are issued, so the fifth column shows that a column without a ticket stays 0.
    const auto fares = [&block](size_t stop) {
        return std::vector<int16_t>(block[stop].begin(), block[stop].begin() + 5);
    };
    QCOMPARE(fares(0), (std::vector<int16_t>{170, 0, 0, 0, 0}));
    QCOMPARE(fares(1), (std::vector<int16_t>{200, 170, 0, 0, 0}));
    QCOMPARE(fares(2), (std::vector<int16_t>{230, 200, 0, 0, 0}));
    QCOMPARE(fares(3), (std::vector<int16_t>{230, 230, 170, 0, 0})); // past the table: its last
    QCOMPARE(fares(4), (std::vector<int16_t>{230, 230, 200, 170, 0}));
}

void TestRouteDocument::readsAFareBySectionTable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<int16_t>>("fares");
    QTest::addColumn<QString>("problem");
    QTest::newRow("spaces, commas, 、 and lines")
        << "170 180,190、\n200\n"
        << std::vector<int16_t>{170, 180, 190, 200} << QString();
    // Sections count from 0, as the distances in the filling do: 170 belongs to section 0, so the
    // bad word is reported for section 1. The good fare before it is dropped too.
    QTest::newRow("a fare that is none")
        << "170 百八十" << std::vector<int16_t>{} << "1区間の運賃: 「百八十」は整数ではありません";
    QTest::newRow("a fare above 16 bits") << "170 180 40000" << std::vector<int16_t>{}
                                          << "2区間の運賃: 40000 は16ビットの範囲"
                                             "(-32768～32767)を超えています";
    QTest::newRow("nothing") << " \n" << std::vector<int16_t>{} << "運賃が1つもありません";
}

void TestRouteDocument::readsAFareBySectionTable() {
    QFETCH(QString, text);
    QFETCH(std::vector<int16_t>, fares);
    QFETCH(QString, problem);
    const SectionFareDialog::Parsed parsed = SectionFareDialog::parse(text);
    QCOMPARE(parsed.fares, fares);
    QCOMPARE(parsed.problem.value_or(QString()), problem);
}

QTEST_MAIN(TestRouteDocument)
#include "test_route_document.moc"
