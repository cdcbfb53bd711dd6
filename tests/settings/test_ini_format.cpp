// The settings file's bytes without windows: layout, texts, truncation, values the controls
// cannot hold, the dump.
#include "Cp932.h"
#include "IniBytes.h"
#include "IniFormat.h"

#include <QTest>

#include <functional>

using Mutation = std::function<void(IniRecords&)>;
// Lets a test table carry the change itself: column values pass through QVariant, which needs this
// std::function type declared as a metatype.
Q_DECLARE_METATYPE(Mutation)

namespace {

// Ten ASCII characters, so the date takes the same ten bytes in Latin-1 and in code page 932 and
// can stand for both the text and its stored bytes.
const QByteArray Date = "2026/12/20";

// The two places must agree with the arguments defaultRecordsAreTheLayoutsBytes gives to
// defaultIniFile. The other fields stay as IniRecords initialises them, so that comparison checks
// the initial values too.
IniRecords defaults() {
    IniRecords records;
    records.seirikenPrev.TicketFixedDate = QString::fromLatin1(Date);
    records.ctrlData.PanelLeft = 6000;
    records.ctrlData.PanelTop = 4500;
    return records;
}

// Where the text count of TicketFixedDate sits in a file whose other texts are empty.
constexpr qsizetype FixedDateCountOffset = 4 + 40 + 32 + 12 + 38 + 12 - 2;

} // namespace

// The layout is pinned once against bytes built by hand with IniBytes. The other tests start from
// defaults(), change what they are about and run encode, decode, rejectedValue or dump on the
// result. Length and range are separate questions: decode answers a short file with an empty
// optional, while rejectedValue looks at finished records and names the value it refuses.
class TestIniFormat : public QObject {
    Q_OBJECT
private slots:
    void defaultRecordsAreTheLayoutsBytes();
    void emptyTextsMake478Bytes();
    void textIsItsCodePage932Bytes_data();
    void textIsItsCodePage932Bytes();
    void dataColumnComesBeforeItsCell();
    void everyShortFileIsRefused();
    void trailingBytesAndTheEntryCountAreIgnored();
    void countAboveSigned16BitsReadsBack();
    void rejectsWhatNoControlHolds_data();
    void rejectsWhatNoControlHolds();
    void dumpNamesEveryField();
};

void TestIniFormat::defaultRecordsAreTheLayoutsBytes() {
    QCOMPARE(IniFormat::encode(defaults()), defaultIniFile(Date, 6000, 4500));
}

// The fixed part adds up as 138 bytes up to the ticket preview, 22 for the panel, 8 for the board,
// 68 for 17 colours, 2 for the entry count and 240 for the cells.
void TestIniFormat::emptyTextsMake478Bytes() {
    IniRecords records = defaults();
    records.seirikenPrev.TicketFixedDate.clear();
    QCOMPARE(IniFormat::encode(records).size(), 478);
}

void TestIniFormat::textIsItsCodePage932Bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // the bytes after the count

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("整理券: six bytes")
        << QStringLiteral("整理券") << QByteArray("\x90\xae\x97\x9d\x8c\x94", 6);
    QTest::newRow("what code page 932 lacks becomes ?")
        << QStringLiteral("a한b") << QByteArray("a?b");
    // The count is written as a signed 16-bit number, so 32767 bytes is the longest text that
    // encode stores.
    QTest::newRow("one byte a character, cut at 32767")
        << QString(40000, u'x') << QByteArray(32767, 'x');
    // 16383 characters of two bytes make 32766 bytes; one more would need 32768 and pass the
    // limit, so the last byte of room stays unused.
    QByteArray kana;
    for (int i = 0; i < 16383; ++i)
        kana += "\x82\xa0";
    QTest::newRow("two bytes a character, cut before the one that does not fit")
        << QString(20000, u'あ') << kana;
    // 1 + 16383 * 2 = 32767, exactly the limit.
    QTest::newRow("a whole character ending at 32767 is kept")
        << (u'a' + QString(16383, u'あ')) << (QByteArray("a") + kana);
    // 2 + 16383 * 2 = 32768 is one too many, and half a character must not be stored. The last one
    // goes as a whole, which leaves 2 + 32764 bytes.
    QTest::newRow("a character across 32767 is left out")
        << (QStringLiteral("ab") + QString(16383, u'あ')) << (QByteArray("ab") + kana.left(32764));
}

void TestIniFormat::textIsItsCodePage932Bytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    IniRecords records = defaults();
    records.dataFolder.FareDataFolder = text;
    const QByteArray file = IniFormat::encode(records);
    // FareDataFolder is the first field of the file, so its count sits at offset 0 and its bytes
    // start at offset 2.
    QCOMPARE(qFromLittleEndian<uint16_t>(file.constData()), uint16_t(stored.size()));
    QCOMPARE(file.mid(2, stored.size()), stored);
    // What is stored reads back as stored.
    const std::optional<IniRecords> read = IniFormat::decode(file);
    QVERIFY(read);
    // The comparison is with the stored bytes and not with the original text, because cut or
    // replaced characters do not come back. Encoding the result again must change nothing more.
    QCOMPARE(read->dataFolder.FareDataFolder, Cp932::toUnicode(stored));
    QCOMPARE(IniFormat::encode(*read), file);
}

void TestIniFormat::dataColumnComesBeforeItsCell() {
    IniRecords records = defaults();
    records.seirikenPrev.TicketFixedDate.clear();
    records.degit.DataColumn = 149;
    records.degit.DataColumnCell = 39;
    const QByteArray file = IniFormat::encode(records);
    // Before the column lie 4 bytes of empty folder texts, 40 of panel settings, three 4-byte
    // colours and eight 16-bit values, which gives 72.
    constexpr qsizetype columnOffset = 4 + 40 + 12 + 8 * 2;
    QCOMPARE(qFromLittleEndian<int16_t>(file.constData() + columnOffset), int16_t(149));
    QCOMPARE(qFromLittleEndian<int16_t>(file.constData() + columnOffset + 2), int16_t(39));
    const std::optional<IniRecords> read = IniFormat::decode(file);
    QVERIFY(read);
    QCOMPARE(read->degit.DataColumn, int16_t(149));
    QCOMPARE(read->degit.DataColumnCell, int16_t(39));
}

void TestIniFormat::everyShortFileIsRefused() {
    IniRecords records = defaults();
    records.sound.StepSound = QStringLiteral("チャイム.wav");
    const QByteArray file = IniFormat::encode(records);
    // Stops one byte before the full size, so even a file that lacks just its last byte has to be
    // refused.
    for (qsizetype length = 0; length < file.size(); ++length)
        QVERIFY2(!IniFormat::decode(file.left(length)), qPrintable(QString::number(length)));
    QVERIFY(IniFormat::decode(file));
    // A count that runs past the end is a short file too, however many bytes follow it.
    QByteArray overlong = IniFormat::encode(defaults());
    // The low byte of the count goes from 10 to 255. The date then takes 255 of the 350 bytes
    // behind the count, and the 95 left cannot fill the 340 that the remaining fields need.
    overlong[FixedDateCountOffset] = char(0xFF);
    QVERIFY(!IniFormat::decode(overlong));
}

void TestIniFormat::trailingBytesAndTheEntryCountAreIgnored() {
    IniRecords records = defaults();
    // Cells are numbered from 1 to 40, so this one is the last in the file, and three different
    // values show a swapped order.
    records.DegitCell[40] = {3, 2, 4};
    QByteArray file = IniFormat::encode(records);
    // From the end back: 40 cells of three 16-bit values are 240 bytes, and the count before them
    // takes 2.
    const qsizetype countOffset = file.size() - 240 - 2;
    file[countOffset] = 7; // entry count 7: still 40 entries
    file += QByteArray("trailing bytes of another program");
    const std::optional<IniRecords> read = IniFormat::decode(file);
    QVERIFY(read);
    QCOMPARE(read->DegitCell[40].Shift, int16_t(3));
    QCOMPARE(read->DegitCell[40].ZeroMode, int16_t(2));
    QCOMPARE(read->DegitCell[40].FillZero, int16_t(4));
}

void TestIniFormat::countAboveSigned16BitsReadsBack() {
    // Another writer may have stored a longer text; its count is a byte count, not signed.
    IniBytes b;
    // 40000 does not fit a signed 16-bit number: the same two bytes read as signed would be
    // -25536.
    b.text(QByteArray(40000, 'y'));
    // mid(2) drops the empty folder's own count, which the long text with its count replaces.
    QByteArray file = b.data + IniFormat::encode(defaults()).mid(2);
    const std::optional<IniRecords> read = IniFormat::decode(file);
    QVERIFY(read);
    QCOMPARE(read->dataFolder.FareDataFolder, QString(40000, u'y'));
}

void TestIniFormat::rejectsWhatNoControlHolds_data() {
    QTest::addColumn<Mutation>("change");
    // Empty when the records must be accepted, otherwise the field and its value as rejectedValue
    // words them.
    QTest::addColumn<QString>("rejected");

    auto row = [](const char* name, Mutation change, const QString& rejected) {
        QTest::newRow(name) << change << rejected;
    };
    // Each number is at the edge of what is allowed: -1 where nothing is chosen, and the highest
    // index of the other lists. The rows below go one step further.
    row(
        "the lists' first entries and nothing chosen",
        [](IniRecords& r) {
            r.degit.StopOrderCell = -1;
            r.degit.DataColumn = 149;
            r.degit.DataColumnCell = 39;
            r.chimei.StripFontMode = 4;
            r.panel.TicketNumberScheme = 11;
            r.sound.StepSoundColumn = 149;
        },
        QString());
    row(
        "scroll bars at their ends",
        [](IniRecords& r) {
            r.ctrlData.ScrollSpeed = 2000;
            r.ctrlData.ScrollInterval = 3000;
        },
        QString());
    row(
        "places anywhere, colours any value",
        [](IniRecords& r) {
            r.form.BoardLeft = -2147483647 - 1;
            r.panel.TicketNumberColorOff = -1;
        },
        QString());
    row(
        "scheme past its twelve entries", [](IniRecords& r) { r.panel.TicketNumberScheme = 12; },
        "TicketNumberScheme=12");
    row(
        "cell 41", [](IniRecords& r) { r.degit.DataColumnCell = 40; }, "DataColumnCell=40");
    // Indexes count from 0, so 150 would be the 151st entry.
    row(
        "column 151", [](IniRecords& r) { r.degit.DataColumn = 150; }, "DataColumn=150");
    row(
        "font option 5", [](IniRecords& r) { r.chimei.StripFontMode = 5; }, "StripFontMode=5");
    row(
        "list below nothing", [](IniRecords& r) { r.sound.StepSoundColumn = -2; },
        "StepSoundColumn=-2");
    row(
        "check box 2", [](IniRecords& r) { r.chimei.StripBold = 2; }, "StripBold=2");
    // Check boxes are stored as 1 or 0. The -1 that marks a chosen option button is no valid state
    // for them.
    row(
        "check box -1", [](IniRecords& r) { r.ctrlData.LateNightFare = -1; }, "LateNightFare=-1");
    row(
        "scroll speed 0", [](IniRecords& r) { r.ctrlData.ScrollSpeed = 0; }, "ScrollSpeed=0");
    row(
        "scroll interval 3001", [](IniRecords& r) { r.ctrlData.ScrollInterval = 3001; },
        "ScrollInterval=3001");
    row(
        "entry frame 2", [](IniRecords& r) { r.ctrlData.EntryMode = 2; }, "EntryMode=2");
    // Both values are bad, but the answer names one: the field that comes earlier in the file.
    row(
        "the first of two is named",
        [](IniRecords& r) {
            r.degit.ShowRouteNumber = 5;
            r.ctrlData.ScrollSpeed = 0;
        },
        "ShowRouteNumber=5");
}

void TestIniFormat::rejectsWhatNoControlHolds() {
    QFETCH(Mutation, change);
    QFETCH(QString, rejected);
    IniRecords records = defaults();
    change(records);
    QCOMPARE(IniFormat::rejectedValue(records), rejected);
}

void TestIniFormat::dumpNamesEveryField() {
    IniRecords records = defaults();
    records.sound.StepSound = QStringLiteral("チャイム.wav");
    records.degit.DataColumn = 5;
    records.DegitCell[40].FillZero = 3;
    records.CustColors[16] = 0x00ABCDEF;
    // Every value has its own line in the form name=value, with array elements carrying their
    // index, so the line count shows when a field was left out.
    const QStringList lines = IniFormat::dump(records);
    // 17 texts and 53 numbers before the custom colours, 17 of them, the count, 120 cell values.
    QCOMPARE(lines.size(), 17 + 53 + 17 + 1 + 120);
    QCOMPARE(lines.first(), QStringLiteral("FareDataFolder="));
    QCOMPARE(lines.last(), QStringLiteral("DegitCell[40].FillZero=3"));
    // Samples from several groups: colours appear as eight hexadecimal digits, other numbers as
    // signed decimals and texts unquoted.
    for (const char* line :
         {"AutoTicketNumbers=1", "TicketNumberColorOn1=0x00c0ffc0", "PanelAutomatic=-1",
          "DataColumn=5", "StripFontMode=-1", "StepSound=チャイム.wav", "TicketDateMode[0]=-1",
          "TicketFixedDate=2026/12/20", "ScrollSpeed=1", "PanelLeft=6000", "BoardTop=0",
          "CustColors[16]=0x00abcdef", "EntryCount=40"})
        QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
}

// The tests touch no widgets, so a core application without a display connection is enough.
QTEST_GUILESS_MAIN(TestIniFormat)
#include "test_ini_format.moc"
