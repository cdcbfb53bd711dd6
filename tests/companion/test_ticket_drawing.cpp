// Drawing a plug-in's ticket: the bound texts land in their places with the stop's values,
// every barcode reads back with zbarimg as the digits it was built from, and the companion's
// plug-in calls answer from the file.
#include "QtCompanion.h"
#include "TicketDrawing.h"
#include "TicketPlugin.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// For sources that the test expects to be valid. A refusal ends the whole program with the
// reader's line and text, so std::get below always finds a plug-in.
TicketPlugin parsed(const QByteArray& source) {
    const PluginReadResult result = TicketPluginReader::parse(source, QString());
    if (const PluginError* error = std::get_if<PluginError>(&result))
        qFatal("refused at line %d: %s", error->line, qPrintable(error->text));
    return std::get<TicketPlugin>(result);
}

// In order: stop name, date, time, route 42, ticket 7, row 12 and company index 1. The index
// counts from 0, so it means the second company of `header`.
const TicketFields stop{QStringLiteral("市役所前"),
                        QStringLiteral("12-31-2025"),
                        QStringLiteral("08:05:09"),
                        42,
                        7,
                        12,
                        1};

// Ends inside the [plugin] section, so a test can append more of its keys before the first item.
// It sets no background, and inkBounds() relies on the paper being white.
const QByteArray header = "[plugin]\nformat = 1\nwidth = 160\nheight = 300\n"
                          "company = 市営バス\ncompany = 県交通\n";

// A text item at `at` in red, 24 pixels.
QByteArray textItem(const QByteArray& at, const QByteArray& text) {
    // Ends inside the item, so a caller can add another key to it, such as "align = left\n".
    return "[text]\nat = " + at + "\ntext = " + text + "\nsize = 24\ncolor = #FF0000\n";
}

// The smallest rectangle holding every pixel that is not the background white.
QRect inkBounds(const QImage& image) {
    // Starts out null and grows by one pixel at a time, so a blank image gives an empty rectangle.
    // The pale edge pixels of smoothed letters count as ink too.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A failed QVERIFY here leaves this helper, not the test that called it, though the test is marked
// as failed. The file is closed on return, so its bytes are on hand for whoever reads it next.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Most tests write a small plug-in source, draw it for `stop` and compare the image with one drawn
// another way, or with known pixels, so no reference pictures are kept. Some go through
// TicketDrawing directly; the others write the source to a file and go through QtCompanion, which
// takes a path and answers 1 or 0.
class TestTicketDrawing : public QObject {
    Q_OBJECT
private slots:
    void boundTextsShowTheStopsValues_data();
    void boundTextsShowTheStopsValues();
    void textsStayInTheirPlaces();
    void boxesLinesAndBackground();
    void barcodesReadBack_data();
    void barcodesReadBack();
    void theCompanionAnswersFromTheFile();
    void aRefusedFileGivesNothing();
    void aChangedFileIsReadAgain();
    void aBarcodeTheStopCannotMakeIsCrossedOut_data();
    void aBarcodeTheStopCannotMakeIsCrossedOut();
    void fortyDigitsMakeEveryType_data();
    void fortyDigitsMakeEveryType();
};

void TestTicketDrawing::boundTextsShowTheStopsValues_data() {
    QTest::addColumn<QByteArray>("bound");
    QTest::addColumn<QByteArray>("fixed");

    QTest::newRow("ticket") << QByteArray("{ticket}番") << QByteArray("7番");
    QTest::newRow("stop") << QByteArray("{stop}") << QByteArray("市役所前");
    QTest::newRow("date and time")
        << QByteArray("{date} {time}") << QByteArray("12-31-2025 08:05:09");
    // A width fills up with zeros, so route 42 becomes 042; without one the number stands as it
    // is, as row 12 does.
    QTest::newRow("route and row") << QByteArray("{route:3}系統 {row}") << QByteArray("042系統 12");
    // Company index 1 picks the second `company` line of the header.
    QTest::newRow("company") << QByteArray("{company}") << QByteArray("県交通");
}

// The bound ticket looks exactly like one with the values written in, and not like the
// ticket of another stop.
void TestTicketDrawing::boundTextsShowTheStopsValues() {
    QFETCH(QByteArray, bound);
    QFETCH(QByteArray, fixed);
    const QImage drawn =
        TicketDrawing::renderTicket(parsed(header + textItem("0 20 160 40", bound)), stop);
    const QImage expected =
        TicketDrawing::renderTicket(parsed(header + textItem("0 20 160 40", fixed)), stop);
    // Pixel by pixel: place, size and colour are the same in both sources, so the text is the one
    // thing that could differ.
    QCOMPARE(drawn, expected);
    // Each field differs from the one in `stop`, so whichever value a row binds, its ticket must
    // change.
    TicketFields otherStop{QStringLiteral("駅前"),
                           QStringLiteral("01-01-2026"),
                           QStringLiteral("09:00:00"),
                           43,
                           8,
                           13,
                           0};
    QVERIFY(TicketDrawing::renderTicket(parsed(header + textItem("0 20 160 40", bound)),
                                        otherStop) != drawn);
}

void TestTicketDrawing::textsStayInTheirPlaces() {
    // Left, centred and right in the same band: the ink lies in the band, on its side.
    const QRect band(10, 100, 140, 30);
    // The same numbers as `band`, in the plug-in's own notation; the two must be changed together.
    const QByteArray at = "10 100 140 30";
    const QRect left = inkBounds(TicketDrawing::renderTicket(
        parsed(header + textItem(at, "{ticket}") + "align = left\n"), stop));
    const QRect centre = inkBounds(TicketDrawing::renderTicket(
        parsed(header + textItem(at, "{ticket}") + "align = center\n"), stop));
    const QRect right = inkBounds(TicketDrawing::renderTicket(
        parsed(header + textItem(at, "{ticket}") + "align = right\n"), stop));
    for (const QRect& ink : {left, centre, right}) {
        QVERIFY2(band.contains(ink), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                    .arg(ink.x())
                                                    .arg(ink.y())
                                                    .arg(ink.width())
                                                    .arg(ink.height())));
        // Rules out a stray speck, which could lie inside the band without being a readable digit.
        QVERIFY(ink.width() > 5 && ink.height() > 10);
    }
    // One digit is narrow against the 140 pixels of the band, whose middle is at x = 79, so its
    // ink fits wholly on one side.
    QVERIFY(left.right() < band.center().x());
    // A few pixels of play, since the ink of a digit need not sit in the middle of the width the
    // font gives it.
    QVERIFY(std::abs(centre.center().x() - band.center().x()) <= 3);
    QVERIFY(right.left() > band.center().x());
    // A text longer than its place is cut at the place's edge.
    const QRect cut = inkBounds(TicketDrawing::renderTicket(
        parsed(header + textItem("20 100 40 30", "{stop}{stop}{stop}")), stop));
    // The name three times over is twelve characters of 24 pixels, far wider than the 40 pixels of
    // the place.
    QVERIFY(QRect(20, 100, 40, 30).contains(cut));
}

void TestTicketDrawing::boxesLinesAndBackground() {
    // The box covers x 2 to 21 and y 2 to 11, its border of 2 pixels lying inside that. The line
    // names no colour and is expected in black.
    const TicketPlugin plugin = parsed("[plugin]\nformat = 1\nwidth = 40\nheight = 30\n"
                                       "background = #FFFF00\n"
                                       "[box]\nat = 2 2 20 10\nwidth = 2\ncolor = #0000FF\n"
                                       "fill = #00FF00\n"
                                       "[line]\nfrom = 0 20\nto = 39 20\nwidth = 1\n");
    // On a canvas larger than the ticket: nothing beyond its size is touched.
    QImage canvas(60, 50, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. White also tells the untouched canvas from the ticket's
    // yellow.
    canvas.fill(Qt::white);
    TicketDrawing::drawTicket(canvas, plugin, stop);
    QCOMPARE(canvas.pixel(0, 0), qRgb(255, 255, 0));
    QCOMPARE(canvas.pixel(2, 2), qRgb(0, 0, 255)); // border, inside the place
    // The second and last pixel of the border, which is 2 wide.
    QCOMPARE(canvas.pixel(3, 3), qRgb(0, 0, 255));
    QCOMPARE(canvas.pixel(10, 7), qRgb(0, 255, 0));   // fill
    // The box starts at 2 and is 20 wide, so 2 + 20 = 22 is the first column past it.
    QCOMPARE(canvas.pixel(22, 7), qRgb(255, 255, 0)); // just outside the box
    QCOMPARE(canvas.pixel(20, 20), qRgb(0, 0, 0));
    // One row below the line: a width of 1 must not spill over.
    QCOMPARE(canvas.pixel(20, 21), qRgb(255, 255, 0));
    // The ticket's columns are 0 to 39 and its rows 0 to 29, so this pixel and the next are the
    // first ones outside it.
    QCOMPARE(canvas.pixel(40, 10), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(10, 30), qRgb(255, 255, 255));
}

void TestTicketDrawing::barcodesReadBack_data() {
    QTest::addColumn<QByteArray>("type");
    // Goes into the source as it is, so a row can add a further key after a line break, as the
    // first one does with "rotate = 90".
    QTest::addColumn<QByteArray>("at");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("decoded"); // as zbarimg prints it, type and text

    // Route 42, ticket 7, row 12, date 12-31-2025.
    QTest::newRow("nw7 along the slip")
        << QByteArray("nw7") << QByteArray("50 0 60 300\nrotate = 90")
        << QByteArray("{route:3}{ticket:3}{row:3}") << "Codabar:A042007012A";
    // The A at either end is the start and stop sign of this code, which is not part of `content`.
    QTest::newRow("nw7 across") << QByteArray("nw7") << QByteArray("0 150 160 60")
                                << QByteArray("{ticket:3}") << "Codabar:A007A";
    QTest::newRow("code128") << QByteArray("code128") << QByteArray("0 150 160 60")
                             << QByteArray("{route}{ticket:2}{row:2}") << "CODE-128:420712";
    // This code holds digits in pairs. 042, 07 and 12 make seven digits, so a zero is put in
    // front: 00420712.
    QTest::newRow("itf, odd length padded")
        << QByteArray("itf") << QByteArray("0 150 160 60")
        << QByteArray("{route:3}{ticket:2}{row:2}") << "I2/5:00420712";
    // The date goes in without its dashes: 12312025, then 0042 and 007.
    QTest::newRow("qr with the date")
        << QByteArray("qr") << QByteArray("30 150 100 100")
        << QByteArray("{date}{route:4}{ticket:3}") << "QR-Code:123120250042007";
}

void TestTicketDrawing::barcodesReadBack() {
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, at);
    QFETCH(QByteArray, content);
    QFETCH(QString, decoded);
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    const TicketPlugin plugin = parsed(header + "[barcode]\nat = " + at + "\ntype = " + type +
                                       "\ncontent = " + content + "\n");
    const QImage ticket = TicketDrawing::renderTicket(plugin, stop);
    // Tells a barcode that was not drawn at all from one that zbarimg cannot read.
    QVERIFY(!inkBounds(ticket).isEmpty());
    const QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("ticket.png"));
    QVERIFY(ticket.save(png));
    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("-q"), png});
    QVERIFY(zbar.waitForFinished(60000));
    // The output is compared as a whole, so a second code found in the picture would fail the test
    // too.
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), decoded);
}

void TestTicketDrawing::theCompanionAnswersFromTheFile() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("市営.4SP"));
    // `header` ends inside [plugin], so the date and note lines still belong to that section;
    // textItem() then opens the next one.
    writeFile(path, header + "date = yes\nnote = 一行目\nnote = 二行目\n" +
                        textItem("0 20 160 40", "{ticket}"));
    QtCompanion companion;
    PluginInfo info;
    QCOMPARE(companion.Qv4_GetPlgInfo(path, info), 1);
    QCOMPARE(info.width, 160);
    QCOMPARE(info.height, 300);
    QCOMPARE(info.printsDate, 1);
    QCOMPARE(info.companySwitching, 2);

    QPlainTextEdit notes;
    // Text from an earlier plug-in, which must be replaced and not added to.
    notes.setPlainText(QStringLiteral("前のプラグイン"));
    companion.Qv4_SetPlgComment(path, &notes);
    QCOMPARE(notes.toPlainText(), QStringLiteral("一行目\n二行目"));

    QComboBox companies;
    // Unlike the notes, the list is added to: this entry keeps its place and the two companies
    // follow at 1 and 2.
    companies.addItem(QStringLiteral("既存"));
    companion.Qv4_SetCorpAddList(path, &companies);
    QCOMPARE(companies.count(), 3);
    QCOMPARE(companies.itemText(1), QStringLiteral("市営バス"));
    QCOMPARE(companies.itemText(2), QStringLiteral("県交通"));

    QImage canvas(160, 300, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QCOMPARE(companion.Qv4_DrawSeiriken(path, canvas, stop.stopName, stop.dateText, stop.timeText,
                                        stop.routeNumber, stop.ticketNumber, stop.row,
                                        stop.companyIndex),
             1);
    // The expected ticket has the digit 7 written in, so this checks that the separate arguments
    // end up in the right fields.
    QCOMPARE(canvas,
             TicketDrawing::renderTicket(parsed(header + textItem("0 20 160 40", "7")), stop));
}

void TestTicketDrawing::aRefusedFileGivesNothing() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bad.4SP"));
    // The size of 0 is what gets this file refused; the header before it is the one other tests
    // read without trouble.
    writeFile(path, header + "[text]\nat = 0 0 10 10\ntext = {ticket}\nsize = 0\n");
    QtCompanion companion;
    PluginInfo info;
    // A mark to recognise: a refused file must leave the caller's values as they were, not half
    // filled.
    info.width = 5;
    QCOMPARE(companion.Qv4_GetPlgInfo(path, info), 0);
    QCOMPARE(info.width, 5);
    QPlainTextEdit notes;
    notes.setPlainText(QStringLiteral("前"));
    companion.Qv4_SetPlgComment(path, &notes);
    QCOMPARE(notes.toPlainText(), QStringLiteral("前"));
    QComboBox companies;
    companion.Qv4_SetCorpAddList(path, &companies);
    QCOMPARE(companies.count(), 0);
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // QImage shares its pixels until one copy is written to, so drawing on `canvas` would leave
    // this one white.
    const QImage blank = canvas;
    QCOMPARE(companion.Qv4_DrawSeiriken(path, canvas, {}, {}, {}, 1, 1, 1, -1), 0);
    QCOMPARE(canvas, blank);
    // A file that does not exist is answered in the same way as one that is refused.
    QCOMPARE(companion.Qv4_GetPlgInfo(folder.filePath(QStringLiteral("none.4SP")), info), 0);
}

void TestTicketDrawing::aChangedFileIsReadAgain() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.4SP"));
    writeFile(path, header);
    // The same companion serves all three readings, so an answer kept from an earlier one would
    // show up here.
    QtCompanion companion;
    PluginInfo info;
    QCOMPARE(companion.Qv4_GetPlgInfo(path, info), 1);
    QCOMPARE(info.width, 160);
    // A different size, so that the change shows even within the clock's resolution.
    writeFile(path, "[plugin]\nformat = 1\nwidth = 99\nheight = 300\n# longer\n");
    QCOMPARE(companion.Qv4_GetPlgInfo(path, info), 1);
    QCOMPARE(info.width, 99);
    writeFile(path, "broken\n");
    // Once the file is broken, the last good reading must not be given in its place.
    QCOMPARE(companion.Qv4_GetPlgInfo(path, info), 0);
}

void TestTicketDrawing::fortyDigitsMakeEveryType_data() {
    QTest::addColumn<TicketItem::Symbology>("symbology");
    QTest::newRow("nw7") << TicketItem::Symbology::Codabar;
    QTest::newRow("code128") << TicketItem::Symbology::Code128;
    QTest::newRow("itf") << TicketItem::Symbology::Itf;
    QTest::newRow("qr") << TicketItem::Symbology::Qr;
}

// The plug-in reader opens zint to check a content's length only past forty digits, which
// every type holds.
void TestTicketDrawing::fortyDigitsMakeEveryType() {
    QFETCH(TicketItem::Symbology, symbology);
    // Forty is even, so the code that works in pairs needs no zero added. Lowering what a type can
    // hold below this would break the reader's shortcut.
    QVERIFY(TicketDrawing::encodeBarcode(symbology, QString(40, u'9')));
}

void TestTicketDrawing::aBarcodeTheStopCannotMakeIsCrossedOut_data() {
    // The place stays the same in both rows: the cross must fill it in the same way when the bars
    // are turned.
    QTest::addColumn<QByteArray>("rotate");
    QTest::newRow("across") << QByteArray("0");
    QTest::newRow("turned") << QByteArray("90");
}

// NW-7 holds 58 digits: 50 and the route fit for route 42 but not for route 123456789. The
// preview (the host's drawing) then shows the place crossed out: a box with its diagonals, in
// the bars' colour.
void TestTicketDrawing::aBarcodeTheStopCannotMakeIsCrossedOut() {
    QFETCH(QByteArray, rotate);
    const QByteArray ticket = "[plugin]\nformat = 1\nwidth = 2000\nheight = 200\n";
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.4SP"));
    // The content is 50 fives and the route: 50 + 2 = 52 digits for route 42, but 50 + 9 = 59 for
    // route 123456789, one more than fits. The reader cannot know this beforehand, as the length
    // depends on the stop.
    writeFile(path, ticket +
                        "[barcode]\nat = 10 20 1980 160\ntype = nw7\ncolor = #0000C0\n"
                        "rotate = " +
                        rotate + "\ncontent = " + QByteArray(50, '5') + "{route}\n");
    QtCompanion host;
    // Draws the file through the host on a fresh white canvas of the ticket's size, so that the
    // result can be compared directly with renderTicket().
    auto preview = [&](int32_t route) {
        QImage canvas(2000, 200, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        host.Qv4_DrawSeiriken(path, canvas, stop.stopName, stop.dateText, stop.timeText, route,
                              stop.ticketNumber, stop.row, stop.companyIndex);
        return canvas;
    };
    // The cross drawn with ordinary items. The last pixels of the place are 10 + 1980 - 1 = 1989
    // and 20 + 160 - 1 = 179, so the diagonals run from corner to corner inside the box.
    const QImage crossed = TicketDrawing::renderTicket(
        parsed(ticket + "[box]\nat = 10 20 1980 160\ncolor = #0000C0\n"
                        "[line]\nfrom = 10 20\nto = 1989 179\ncolor = #0000C0\n"
                        "[line]\nfrom = 1989 20\nto = 10 179\ncolor = #0000C0\n"),
        stop);
    QCOMPARE(preview(123456789), crossed);
    const QImage made = preview(42);
    // The same file with a shorter route gives real bars, so the cross depends on the stop and not
    // on the plug-in.
    QVERIFY(made != crossed);
    QVERIFY(QRect(10, 20, 1980, 160).contains(inkBounds(made)));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (rotate == "90" || zbarimg.isEmpty())
        return; // turned, the bars are too long for the place's 160 pixels
    const QString png = folder.filePath(QStringLiteral("made.png"));
    QVERIFY(made.save(png));
    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("-q"), png});
    QVERIFY(zbar.waitForFinished(60000));
    // 50 fives and 42 between the start and stop signs: all 52 digits came through.
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
             QStringLiteral("Codabar:A%1%2A").arg(QString(50, u'5')).arg(42));
}

// The tests use widgets and draw text, so they need a full application object, not the one without
// a GUI.
QTEST_MAIN(TestTicketDrawing)
#include "test_ticket_drawing.moc"
