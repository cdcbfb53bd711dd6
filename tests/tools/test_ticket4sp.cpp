// ticket4sp as a plug-in author runs it, on the sample plug-ins and on broken files: exit
// status, the error line, and a rendered ticket that is the panel's own drawing.
#include "QtCompanion.h"
#include "SaveTargets.h"
#include "SpecialPlugin.h"
#include "ToolRun.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The folder is a string literal from the build, joined to the slash at compile time, so the
// samples are found whatever the working directory is.
QString samplePath(const QString& name) {
    return QStringLiteral(KNR_SAMPLE_DATA_DIR "/") + name;
}

// Runs the built program itself, so exit status and error text are those an author gets.
ToolRun ticket4sp(const QStringList& arguments) {
    return runTool(QStringLiteral(KNR_TICKET4SP), arguments);
}

// The ticket as the panel draws it: a white picture of the plug-in's size, drawn into.
QImage panelTicket(const QString& plugin, const QString& stop, const QString& date,
                   const QString& time, int32_t route, int16_t ticket, int16_t row,
                   int16_t company) {
    QtCompanion companion;
    PluginInfo info;
    // A plug-in that cannot be read gives a null image, which differs from any picture the tool
    // has drawn, so the comparison fails instead of drawing with sizes that were not filled in.
    if (companion.Qv4_GetPlgInfo(plugin, info) == 0)
        return {};
    QImage image(info.width, info.height, QImage::Format_RGB32);
    // A new QImage has undefined pixels. Without this fill, whatever the plug-in does not paint
    // would differ from run to run.
    image.fill(Qt::white);
    companion.Qv4_DrawSeiriken(plugin, image, stop, date, time, route, ticket, row, company);
    return image;
}

} // namespace

// Exit status 0 means a usable plug-in, even one with warnings, 1 an error in the plug-in, and 2
// wrong use or a picture that could not be written. The tests compare the error output whole where
// they can, so an extra line fails as well.
class TestTicket4sp : public QObject {
    Q_OBJECT
private slots:
    void samplesAreUsableSlips_data();
    void samplesAreUsableSlips();
    void checkReportsTheFirstError();
    void wrongUse_data();
    void wrongUse();
    void renderDrawsThePanelsTicket();
    void renderNeverLosesOrReplacesWhatItCannotWrite_data();
    void renderNeverLosesOrReplacesWhatItCannotWrite();
    void theNw7SampleReadsBack();
    void theDocumentsExampleIsTheSample();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void checkReportsABarcodeTooLongForItsType();
    void checkWarnsOfTextsThatAreCut_data();
    void checkWarnsOfTextsThatAreCut();
    void checkWarnsOfEveryCutTextInOrder();
};

// The expected values are those of PluginInfo: whether a barcode is printed, and the company
// switching number, which is 0 for a plug-in without it.
void TestTicket4sp::samplesAreUsableSlips_data() {
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<int>("barcode");
    QTest::addColumn<int>("companies");
    QTest::newRow("town") << "town.4SP" << 0 << 0;
    QTest::newRow("nw7") << "nw7.4SP" << 1 << 0;
    QTest::newRow("companies") << "companies.4SP" << 0 << 3;
}

void TestTicket4sp::samplesAreUsableSlips() {
    QFETCH(QString, plugin);
    QFETCH(int, barcode);
    QFETCH(int, companies);
    const ToolRun run = ticket4sp({QStringLiteral("check"), samplePath(plugin)});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The same file is then read through QtCompanion in this process, so a sample passes only if
    // both the tool and the panel's own reader accept it.
    QtCompanion companion;
    PluginInfo info;
    QCOMPARE(companion.Qv4_GetPlgInfo(samplePath(plugin), info), 1);
    QCOMPARE(info.printsBarcode, barcode);
    QCOMPARE(info.companySwitching, companies);
    QCOMPARE(info.printsDate, 1);
    // A narrow paper slip.
    QVERIFY(info.height >= 2 * info.width);
}

void TestTicket4sp::checkReportsTheFirstError() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bad.4SP"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[plugin]\nformat = 1\nwidth = 2500\nheight = 10\n[oval]\n");
    // Closing writes out the buffered bytes. Without it the tool could find an empty file.
    file.close();
    const ToolRun run = ticket4sp({QStringLiteral("check"), path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             path + QStringLiteral(":3: エラー: 「width」は1～2000の範囲で指定してください\n"));
    // render must find the same error before it creates the picture, so a bad plug-in leaves no
    // output behind.
    const ToolRun rendered =
        ticket4sp({QStringLiteral("render"), path, folder.filePath(QStringLiteral("out.png"))});
    QCOMPARE(rendered.exitCode, 1);
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("out.png"))));
    // A missing file has no line to blame, so the message has the path alone before the error.
    QCOMPARE(ticket4sp({QStringLiteral("check"), folder.filePath(QStringLiteral("none.4SP"))}).err,
             folder.filePath(QStringLiteral("none.4SP")) +
                 QStringLiteral(": エラー: ファイルがありません\n"));
}

void TestTicket4sp::wrongUse_data() {
    QTest::addColumn<QStringList>("arguments");
    // The plug-in named in these rows is a good one, so each row that has it can fail only for its
    // arguments.
    const QString plugin = samplePath(QStringLiteral("town.4SP"));
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("draw"), plugin};
    QTest::newRow("check of two") << QStringList{QStringLiteral("check"), plugin, plugin};
    QTest::newRow("render without output") << QStringList{QStringLiteral("render"), plugin};
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("render"), plugin, QStringLiteral("o.png"),
                       QStringLiteral("--fare"), QStringLiteral("1")};
    QTest::newRow("option without value") << QStringList{
        QStringLiteral("render"), plugin, QStringLiteral("o.png"), QStringLiteral("--ticket")};
    // One more than 32767, the largest 16-bit ticket number: it must be refused, not wrapped to
    // -32768.
    QTest::newRow("ticket beyond 16 bits")
        << QStringList{QStringLiteral("render"), plugin, QStringLiteral("o.png"),
                       QStringLiteral("--ticket"), QStringLiteral("32768")};
    QTest::newRow("date in another form")
        << QStringList{QStringLiteral("render"), plugin, QStringLiteral("o.png"),
                       QStringLiteral("--date"), QStringLiteral("12-31-2025")};
}

void TestTicket4sp::wrongUse() {
    QFETCH(QStringList, arguments);
    const ToolRun run = ticket4sp(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.startsWith(QStringLiteral("使い方:")));
    // The rows give o.png without a folder, so this looks in the test's own working directory.
    QVERIFY(!QFile::exists(QStringLiteral("o.png")));
}

void TestTicket4sp::renderDrawsThePanelsTicket() {
    const QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("ticket.png"));
    const QString plugin = samplePath(QStringLiteral("companies.4SP"));
    // Every value the ticket can show is given, so the picture does not depend on the clock or on
    // the tool's defaults and can be compared with one drawn here a moment later.
    const ToolRun run =
        ticket4sp({QStringLiteral("render"), plugin, out, QStringLiteral("--stop"),
                   QStringLiteral("市立病院前"), QStringLiteral("--date"),
                   QStringLiteral("2025/12/31"), QStringLiteral("--time"),
                   QStringLiteral("08:15:30"), QStringLiteral("--route"), QStringLiteral("42"),
                   QStringLiteral("--ticket"), QStringLiteral("17"), QStringLiteral("--row"),
                   QStringLiteral("17"), QStringLiteral("--company"), QStringLiteral("2")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // QImage's comparison also looks at the pixel format, and a PNG may load in another one than
    // it was drawn in. Both sides are therefore brought to RGB32. A missing file loads as a null
    // image and fails the comparison.
    const QImage drawn = QImage(out).convertToFormat(QImage::Format_RGB32);
    const QImage expected =
        panelTicket(plugin, QStringLiteral("市立病院前"), QStringLiteral("2025/12/31"),
                    QStringLiteral("08:15:30"), 42, 17, 17, 2);
    QCOMPARE(drawn, expected);
    // Another company is another ticket.
    QVERIFY(drawn != panelTicket(plugin, QStringLiteral("市立病院前"), QStringLiteral("2025/12/31"),
                                 QStringLiteral("08:15:30"), 42, 17, 17, 1));
}

void TestTicket4sp::theNw7SampleReadsBack() {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    const QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("ticket.png"));
    // Route 7, ticket 40 and row 45 are each padded to three digits, 007, 040 and 045, and stand
    // between the start and stop letter A: A007040045A. Three different numbers show up a swapped
    // order.
    QCOMPARE(ticket4sp({QStringLiteral("render"), samplePath(QStringLiteral("nw7.4SP")), out,
                        QStringLiteral("--route"), QStringLiteral("7"), QStringLiteral("--ticket"),
                        QStringLiteral("40"), QStringLiteral("--row"), QStringLiteral("45")})
                 .exitCode,
             0);
    const ToolRun zbar = runTool(zbarimg, {QStringLiteral("-q"), out});
    // zbarimg puts the barcode type before the text; Codabar is its name for NW-7.
    QCOMPARE(zbar.outText().trimmed(), QStringLiteral("Codabar:A007040045A"));
}

// The format's description shows the NW-7 sample whole: it stays a usable plug-in.
void TestTicket4sp::theDocumentsExampleIsTheSample() {
    QFile doc(QStringLiteral(KNR_SOURCE_DIR "/docs/ticket-plugins.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    // The first ini block in the document is the one compared, so another placed before it would
    // break this test.
    const qsizetype start = text.indexOf("```ini\n");
    QVERIFY(start >= 0);
    // The opening fence with its newline is 7 bytes long, so the example starts at start + 7 and
    // runs up to the closing fence.
    const qsizetype end = text.indexOf("```", start + 7);
    QFile sample(samplePath(QStringLiteral("nw7.4SP")));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, comments and last newline included: a change to the sample
    // has to be made in the document too.
    QCOMPARE(text.mid(start + 7, end - start - 7), sample.readAll());
}

void TestTicket4sp::onlyRegularFilesAreRead_data() {
    addSpecialPluginRows();
}

// Both commands return at once (a tool blocked on a pipe is killed after a minute and fails).
void TestTicket4sp::onlyRegularFilesAreRead() {
    const QTemporaryDir folder;
    const auto [made, line, text] = makeCurrentSpecialPlugin(folder.path());
    if (made.plugin.isEmpty())
        QSKIP("cannot be made here (a device needs root)");
    const QString finding = made.plugin +
                            (line == 0 ? QString() : QStringLiteral(":%1").arg(line)) +
                            QStringLiteral(": エラー: ") + text + u'\n';
    const QString out = folder.filePath(QStringLiteral("out.png"));
    // check and render must say the same about the same file, so one expected text serves both.
    for (const QStringList& arguments : {QStringList{QStringLiteral("check"), made.plugin},
                                         QStringList{QStringLiteral("render"), made.plugin, out}}) {
        const ToolRun run = ticket4sp(arguments);
        QCOMPARE(run.err, finding);
        QCOMPARE(run.exitCode, 1);
    }
    QVERIFY(!QFile::exists(out));
}

void TestTicket4sp::checkReportsABarcodeTooLongForItsType() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.4SP"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content entry is the ninth line, counting the blank one, which is where the message
    // points. A QR code holds at most 7089 digits, so 100000 cannot fit in any size of it.
    file.write("[plugin]\nformat = 1\nwidth = 200\nheight = 100\n\n"
               "[barcode]\nat = 0 0 200 100\ntype = qr\ncontent = " +
               QByteArray(100000, '3') + "\n");
    file.close();
    const ToolRun run = ticket4sp({QStringLiteral("check"), path});
    QCOMPARE(run.err,
             path + QStringLiteral(
                        ":9: エラー: 内容が長すぎて「qr」のバーコードを作れません（100000桁）\n"));
    QCOMPARE(run.exitCode, 1);
}

namespace {

// A 150 x 100 ticket with one [text] section; its `text` entry stands on line 8.
QByteArray oneTextPlugin(const QByteArray& at, const QByteArray& text, const QByteArray& size) {
    return "[plugin]\nformat = 1\nwidth = 150\nheight = 100\n\n[text]\nat = " + at +
           "\ntext = " + text + "\nsize = " + size + "\n";
}

// QVERIFY cannot be used in a function that returns a value, so a failed write is logged and the
// path returned all the same. The caller's comparison then fails, with this warning to explain it.
QString writePlugin(const QTemporaryDir& folder, const QByteArray& bytes) {
    const QString path = folder.filePath(QStringLiteral("cut.4SP"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

void TestTicket4sp::checkWarnsOfTextsThatAreCut_data() {
    QTest::addColumn<QByteArray>("plugin");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("warning"); // after "FILE:8: 警告: "; empty for none
    const QByteArray tenKana = "あいうえおかきくけこ";
    // Ten full-width characters at size 12 are about 120 wide, which fits the frame of 130. The
    // next row puts the same text into 60.
    QTest::newRow("fits") << oneTextPlugin("10 10 130 30", tenKana, "12") << QStringList()
                          << QString();
    QTest::newRow("too wide") << oneTextPlugin("10 10 60 30", tenKana, "12") << QStringList()
                              << u"「あいうえおかきくけこ」は枠（60×30）に収まらず切れます"_qs;
    // Two letters are narrow enough for 130, but size 30 is too tall for a frame 12 high, so
    // height counts as well as width.
    QTest::newRow("too low") << oneTextPlugin("10 10 130 12", "AB", "30") << QStringList()
                             << u"「AB」は枠（130×12）に収まらず切れます"_qs;
    // The frame is the one the first row fits into, but it starts at 100 on a ticket 150 wide, so
    // only 50 of it is on the paper. The warning still gives the frame's own size.
    QTest::newRow("past the ticket's edge")
        << oneTextPlugin("100 10 130 30", tenKana, "12") << QStringList()
        << u"「あいうえおかきくけこ」は枠（130×30）に収まらず切れます"_qs;
    // %4 and %5 look like the place markers of QString::arg. The text must reach the message as it
    // is and not be filled in with the frame's numbers.
    QTest::newRow("percent signs in the text")
        << oneTextPlugin("10 10 20 30", "%4%5", "16") << QStringList()
        << u"「%4%5」は枠（20×30）に収まらず切れます"_qs;
    // What is measured is the value given for {stop}, not the placeholder: four characters at size
    // 16 are about 64 wide. The ten of the next row come to about 160, more than 130, and the
    // warning quotes the stop's name.
    QTest::newRow("the stop given fits")
        << oneTextPlugin("10 10 130 30", "{stop}", "16")
        << QStringList{QStringLiteral("--stop"), u"市役所前"_qs} << QString();
    QTest::newRow("the stop given is too long")
        << oneTextPlugin("10 10 130 30", "{stop}", "16")
        << QStringList{QStringLiteral("--stop"), u"桜ヶ丘団地中央公園前"_qs}
        << u"「桜ヶ丘団地中央公園前」は枠（130×30）に収まらず切れます"_qs;
    // The frame is 90 high, enough for size 60, but two digits of that size are wider than 40.
    QTest::newRow("the ticket number given is too long")
        << oneTextPlugin("10 10 40 90", "{ticket}", "60")
        << QStringList{QStringLiteral("--ticket"), QStringLiteral("40")}
        << u"「40」は枠（40×90）に収まらず切れます"_qs;
}

// A cut text is a warning with its line: the plug-in is usable, the exit status stays 0.
void TestTicket4sp::checkWarnsOfTextsThatAreCut() {
    QFETCH(QByteArray, plugin);
    QFETCH(QStringList, options);
    QFETCH(QString, warning);
    const QTemporaryDir folder;
    const QString path = writePlugin(folder, plugin);
    const ToolRun run = ticket4sp(QStringList{QStringLiteral("check"), path} + options);
    // A row without a warning expects empty error output, so a needless warning fails it too.
    QCOMPARE(run.err,
             warning.isEmpty() ? QString() : path + QStringLiteral(":8: 警告: ") + warning + u'\n');
    QCOMPARE(run.exitCode, 0);
}

void TestTicket4sp::checkWarnsOfEveryCutTextInOrder() {
    const QTemporaryDir folder;
    const QString path = writePlugin(folder, oneTextPlugin("10 10 40 30", "ABCDEFGH", "16") +
                                                 "\n[text]\nat = 10 50 130 30\ntext = {ticket}番\n"
                                                 "\n[text]\nat = 10 70 20 20\ntext = 整理券\n");
    const ToolRun run = ticket4sp({QStringLiteral("check"), path});
    // The first warning does not end the check, unlike an error, and the warnings come in the
    // order of the file's lines.
    QCOMPARE(run.err, path + u":8: 警告: 「ABCDEFGH」は枠（40×30）に収まらず切れます\n"_qs + path +
                          u":17: 警告: 「整理券」は枠（20×20）に収まらず切れます\n"_qs);
    QCOMPARE(run.exitCode, 0);
}

void TestTicket4sp::renderNeverLosesOrReplacesWhatItCannotWrite_data() {
    SaveTargets::addSpecialAndFullDiskRows();
}

void TestTicket4sp::renderNeverLosesOrReplacesWhatItCannotWrite() {
    QFETCH(std::optional<SpecialPaths::Kind>, kind);
    // The target is set up under the picture's name with old content to lose, so the test can tell
    // a refused write from one that had already emptied or replaced what was there.
    const SaveTargets::RowTarget target(kind, QStringLiteral("ticket.png"), "the old picture");
    if (!target.skipReason().isEmpty())
        QSKIP(qPrintable(target.skipReason()));
    // This sample passes check, so the run can fail only when the picture is saved.
    const ToolRun run = ticket4sp(
        {QStringLiteral("render"), samplePath(QStringLiteral("companies.4SP")), target.path()});
    // The plug-in is not at fault, so the status is 2 and not the 1 of a plug-in error.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err,
             target.path() + QStringLiteral(": 書き込めません: ") + target.refusal() + u'\n');
    QVERIFY(target.isUnchanged());
}

// Unlike a test without a GUI, this one draws text in its own process, through panelTicket. Qt's
// fonts need a QGuiApplication, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TestTicket4sp)
#include "test_ticket4sp.moc"
