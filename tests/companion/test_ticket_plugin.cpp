// The plug-in reader: what a good file gives, and for each kind of bad file the first error
// with its line.
#include "Cp932.h"
#include "QtCompanion.h"
#include "SpecialPlugin.h"
#include "TicketPictures.h"
#include "TicketPlugin.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {

// Four lines: the smallest [plugin] section.
const QByteArray header = "[plugin]\nformat = 1\nwidth = 200\nheight = 400\n";

// Turns either outcome into an error, so a test can compare it with the expected one in a single
// step. An accepted file gives line -1, which no row expects, so a bad file that slips through
// fails with "-1: (accepted)" in the log.
PluginError errorOf(const PluginReadResult& result) {
    if (const PluginError* error = std::get_if<PluginError>(&result))
        return *error;
    return {-1, QStringLiteral("(accepted)")};
}

// A copy: the result is often a temporary.
TicketPlugin pluginOf(const PluginReadResult& result) {
    // A refusal is logged and answered with a default TicketPlugin instead of dereferencing null.
    // The caller's next comparison then fails, and the log says which error the reader gave.
    const TicketPlugin* plugin = std::get_if<TicketPlugin>(&result);
    if (!plugin)
        qWarning() << "refused:" << errorOf(result).line << errorOf(result).text;
    return plugin ? *plugin : TicketPlugin{};
}

// QVERIFY returns from this helper alone: on failure the test is marked failed, but the caller
// carries on. Opening for writing truncates, so a second call on the same path replaces the
// content, and the QFile destructor closes the file before the caller reads it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

namespace QTest {
// QCOMPARE uses this to print both sides when two errors differ, so it must stand before the first
// comparison of PluginError. Qt Test releases the string with delete[], hence qstrdup. The text
// goes in last, so a percent sign in it is not taken for a placeholder.
template <> inline char* toString(const PluginError& e) {
    return qstrdup(QStringLiteral("%1: %2").arg(e.line).arg(e.text).toUtf8().constData());
}
} // namespace QTest

// Qt Test finds the private slots through the meta-object. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row, so the two names must change
// together. The tests share no members; those that need files make their own temporary folder.
class TestTicketPlugin : public QObject {
    Q_OBJECT
private slots:
    void aFullFileGivesEveryField();
    void refusals_data();
    void refusals();
    void codePage932IsReadWhenNotUtf8();
    void templatesExpand_data();
    void templatesExpand();
    void picturesOnlyFromThePluginsFolder_data();
    void picturesOnlyFromThePluginsFolder();
    void aFileAboveOneMegabyteIsRefused();
    void errorsAreFormattedWithFileAndLine();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void aPictureFileAbove32MegabytesIsRefused();
    void onlyTheFormatsOfThePluginAreDecoded();
    void aFileInPlacesOfOneSizeIsDecodedOnceToThatSize();
    void aFileInPlacesOfManySizesIsDecodedOnce();
    void picturesAreBoundInAll_data();
    void picturesAreBoundInAll();
};

void TestTicketPlugin::aFullFileGivesEveryField() {
    // The byte order mark must be skipped, or the first line would not start with "#" and would
    // not count as a comment. The first two lines end in CRLF and the rest in LF, so both endings
    // are covered in one file.
    const QByteArray file = "\xEF\xBB\xBF# 市営バスの整理券\r\n"
                            "[plugin]\r\n"
                            "format = 1\n"
                            "width = 180\n"
                            "height = 420\n"
                            "date = yes\n"
                            "time = no\n"
                            "route = yes\n"
                            "stop = yes\n"
                            "barcode = yes\n"
                            "barcode-count = 2\n"
                            "highest-route = 999\n"
                            "barcode-route-scheme = consecutive\n"
                            "stop-range = 1 64\n"
                            "company = 市営バス\n"
                            "company = 県交通\n"
                            "company = 臨港バス\n"
                            "note = 一行目\n"
                            "note = 二行目 = 等号も書けます\n"
                            "background = #FFF0E0\n"
                            "\n"
                            "[text]\n"
                            "at = 0 10 180 60\n"
                            "text = {ticket}\n"
                            "font = IPAGothic\n"
                            "size = 48\n"
                            "weight = bold\n"
                            "align = center\n"
                            "color = #C00000\n"
                            "[line]\n"
                            "from = 5 80\n"
                            "to = 175 80\n"
                            "width = 2\n"
                            "[box]\n"
                            "at = 2 2 176 416\n"
                            "width = 0\n"
                            "fill = #FFFFFF\n"
                            "[barcode]\n"
                            "at = 10 300 160 60\n"
                            "type = nw7\n"
                            "content = {route:3}{ticket:3}{row:2}\n";
    // No [picture] section here, so the folder can be an empty string.
    const TicketPlugin plugin = pluginOf(TicketPluginReader::parse(file, QString()));
    const PluginInfo& i = plugin.info;
    QCOMPARE(i.formatVersion, 1);
    QCOMPARE(i.width, 180);
    QCOMPARE(i.height, 420);
    // The five flags are compared as one list. time is the one set to no, so a reader that mixed
    // up two neighbouring flags would show here.
    QCOMPARE((QList<int>{i.printsDate, i.printsTime, i.printsRoute, i.printsStop, i.printsBarcode}),
             (QList<int>{1, 0, 1, 1, 1}));
    QCOMPARE(i.barcodeCount, 2);
    QCOMPARE(i.highestRoute, 999);
    // The value is the position of the word among the accepted ones: route-and-return is 0,
    // consecutive is 1. The number itself is not accepted in the file, as a refusal row checks.
    QCOMPARE(i.barcodeRouteScheme, 1);
    QCOMPARE(i.stopRangeFirst, 1);
    QCOMPARE(i.stopRangeLast, 64);
    // No key in the file sets this; it matches the number of company lines, three here.
    QCOMPARE(i.companySwitching, 3);
    // company and note may be repeated and keep their order in the file, unlike width, whose
    // second appearance is refused as a duplicate.
    QCOMPARE(plugin.companies, (QStringList{QStringLiteral("市営バス"), QStringLiteral("県交通"),
                                            QStringLiteral("臨港バス")}));
    // A line is split at its first "=", so the second note keeps the one inside its value.
    QCOMPARE(plugin.notes,
             (QStringList{QStringLiteral("一行目"), QStringLiteral("二行目 = 等号も書けます")}));
    QCOMPARE(plugin.background, QColor(0xFF, 0xF0, 0xE0));
    // The items keep the order of their sections: text, line, box, barcode. The indexes below rely
    // on it, and the size check must come first so that they stay in range.
    QCOMPARE(plugin.items.size(), size_t(4));
    const TicketItem& text = plugin.items[0];
    QCOMPARE(text.kind, TicketItem::Kind::Text);
    QCOMPARE(text.rect, QRect(0, 10, 180, 60));
    QCOMPARE(text.fontPixels, 48);
    // The word bold stands for 700; the refusals show that weights are otherwise bounded by 100
    // and 900.
    QCOMPARE(text.fontWeight, 700);
    QCOMPARE(text.alignment, Qt::AlignHCenter);
    QCOMPARE(text.color, QColor(0xC0, 0, 0));
    // from and to become the two ends of one line. The width that follows belongs to the [line]
    // section and leaves the ticket's own width of 180 alone.
    QCOMPARE(plugin.items[1].line, QLine(5, 80, 175, 80));
    QCOMPARE(plugin.items[1].lineWidth, 2);
    // An explicit 0 is kept as 0 and not taken for an absent key.
    QCOMPARE(plugin.items[2].lineWidth, 0);
    QCOMPARE(plugin.items[2].fill, QColor(Qt::white));
    // NW-7 is the name used in Japan for Codabar.
    QCOMPARE(plugin.items[3].symbology, TicketItem::Symbology::Codabar);
}

void TestTicketPlugin::refusals_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty file") << QByteArray() << 1 << "最初のセクションは[plugin]にしてください";
    QTest::newRow("another section first") << QByteArray("# c\n[text]\nat = 0 0 1 1\n") << 2
                                           << "最初のセクションは[plugin]にしてください";
    QTest::newRow("key before any section")
        << QByteArray("width = 3\n") << 1 << "最初のセクション([plugin])より前に項目があります";
    QTest::newRow("unclosed section") << header + "[text\n"
                                      << 5 << "「[」で始まる行は「]」で閉じてください";
    QTest::newRow("line without =") << header + "date yes\n"
                                    << 5 << "「項目 = 値」の形ではありません";
    // An empty name before "=" gets the same message as a line without "=".
    QTest::newRow("line starting with =") << header + "= yes\n"
                                          << 5 << "「項目 = 値」の形ではありません";
    QTest::newRow("unknown key") << header + "colour = #000000\n"
                                 << 5 << "不明な項目「colour」です";
    // The known keys depend on the section: size is valid in [text] but unknown in [line].
    QTest::newRow("unknown key of an item") << header + "[line]\nfrom = 0 0\nto = 1 1\nsize = 3\n"
                                            << 8 << "不明な項目「size」です";
    QTest::newRow("duplicate key") << header + "width = 100\n"
                                   << 5 << "項目「width」が重複しています";
    QTest::newRow("unknown section") << header + "[circle]\n"
                                     << 5 << "不明なセクション「[circle]」です";
    QTest::newRow("second plugin section") << header + "[plugin]\n"
                                           << 5 << "[plugin]は一つだけにしてください";
    QTest::newRow("missing height") << QByteArray("[plugin]\nformat = 1\nwidth = 2\n") << 1
                                    << "[plugin]に項目「height」がありません";
    QTest::newRow("missing text of a text") << header + "\n[text]\nat = 0 0 10 10\n"
                                            << 6 << "[text]に項目「text」がありません";
    QTest::newRow("format 2") << QByteArray("[plugin]\nformat = 2\n") << 2
                              << "「format」は1～1の範囲で指定してください";
    QTest::newRow("width not a number") << QByteArray("[plugin]\nformat = 1\nwidth = 12px\n") << 3
                                        << "「width」は数値で指定してください";
    QTest::newRow("width beyond 2000") << QByteArray("[plugin]\nformat = 1\nwidth = 2001\n") << 3
                                       << "「width」は1～2000の範囲で指定してください";
    QTest::newRow("height 0") << QByteArray("[plugin]\nformat = 1\nwidth = 10\nheight = 0\n") << 4
                              << "「height」は1～2000の範囲で指定してください";
    // Too large for any 64-bit integer, so it fails as a number and not as a range.
    QTest::newRow("number beyond 64 bits") << header + "highest-route = 99999999999999999999\n"
                                           << 5 << "「highest-route」は数値で指定してください";
    // One more than the largest 32-bit int, 2147483647. It still reads as a number and is refused
    // by range instead of wrapping to a negative value.
    QTest::newRow("highest route beyond 32 bits")
        << header + "highest-route = 2147483648\n"
        << 5 << "「highest-route」は0～2147483647の範囲で指定してください";
    QTest::newRow("flag 2") << header + "date = 2\n"
                            << 5 << "「date」は no, yes のどれかで指定してください";
    QTest::newRow("unknown scheme") << header + "barcode-route-scheme = 1\n"
                                    << 5
                                    << "「barcode-route-scheme」は route-and-return, consecutive "
                                       "のどれかで指定してください";
    QTest::newRow("stop range of one number") << header + "stop-range = 5\n"
                                              << 5 << "「stop-range」は2個の数値で指定してください";
    QTest::newRow("colour without #") << header + "background = FFFFFF\n"
                                      << 5 << "「background」の色は #RRGGBB の形で指定してください";
    QTest::newRow("colour by name") << header + "[text]\nat = 0 0 1 1\ntext = a\ncolor = red\n"
                                    << 8 << "「color」の色は #RRGGBB の形で指定してください";
    QTest::newRow("place of three numbers") << header + "[box]\nat = 0 0 10\n"
                                            << 6 << "「at」は4個の数値で指定してください";
    // Places are bounded by the largest ticket, 2000, and not by this plug-in's own height of 400:
    // 2001 is the first value refused.
    QTest::newRow("place beyond the largest ticket")
        << header + "[box]\nat = 0 2001 10 10\n"
        << 6 << "「at」は0～2000の範囲で指定してください";
    // 0 lies within the 0 to 2000 range of the four numbers, so width and height need this further
    // check of their own.
    QTest::newRow("empty box") << header + "[box]\nat = 0 0 0 10\n"
                               << 6 << "「at」の幅と高さは1以上で指定してください";
    QTest::newRow("negative line end") << header + "[line]\nfrom = -1 0\nto = 1 1\n"
                                       << 6 << "「from」は0～2000の範囲で指定してください";
    QTest::newRow("font size 0") << header + "[text]\nat = 0 0 1 1\ntext = a\nsize = 0\n"
                                 << 8 << "「size」は1～500の範囲で指定してください";
    QTest::newRow("weight 950") << header + "[text]\nat = 0 0 1 1\ntext = a\nweight = 950\n"
                                << 8 << "「weight」は100～900の範囲で指定してください";
    QTest::newRow("unknown alignment")
        << header + "[text]\nat = 0 0 1 1\ntext = a\nalign = middle\n"
        << 8 << "「align」は left, center, right のどれかで指定してください";
    // Templates are checked while the file is read, so a bad field is reported at its line and not
    // when a ticket is drawn.
    QTest::newRow("unknown field") << header + "[text]\nat = 0 0 1 1\ntext = {fare}\n"
                                   << 7 << "不明な差し込み項目「{fare}」です";
    QTest::newRow("unclosed field") << header + "[text]\nat = 0 0 1 1\ntext = {ticket\n"
                                    << 7 << "「{」が閉じていません";
    QTest::newRow("single closing brace") << header + "[text]\nat = 0 0 1 1\ntext = a}\n"
                                          << 7 << "「}」は「}}」と書いてください";
    // A digit count makes sense for numbers alone; the stop is a text, so the count is refused
    // even though 3 is within 1 to 9.
    QTest::newRow("digits of a text field")
        << header + "[text]\nat = 0 0 1 1\ntext = {stop:3}\n"
        << 7
        << "桁数は数値の差し込み項目(route, ticket, row)に1～9で指定してください: 「{stop:3}」";
    // The count is a single digit from 1 to 9, so 10 is refused although row is a number.
    QTest::newRow("ten digits") << header + "[text]\nat = 0 0 1 1\ntext = {row:10}\n"
                                << 7
                                << "桁数は数値の差し込み項目(route, ticket, row)に1～9で指定して"
                                   "ください: 「{row:10}」";
    QTest::newRow("unknown symbology")
        << header + "[barcode]\nat = 0 0 10 10\ntype = ean13\ncontent = 1\n"
        << 7 << "「type」は nw7, code128, itf, qr のどれかで指定してください";
    // A stop name has no digits to encode. The rule is the same for all symbologies, so even a QR
    // code, which could hold the text, refuses it.
    QTest::newRow("stop name in a barcode")
        << header + "[barcode]\nat = 0 0 10 10\ntype = qr\ncontent = {stop}\n"
        << 8
        << "バーコードの内容は数字と数値の差し込み項目(route, ticket, row, date, time)で書いて"
           "ください";
    // Code 128 can encode letters, yet the content rule allows digits and numeric fields alone.
    QTest::newRow("letters in a barcode")
        << header + "[barcode]\nat = 0 0 10 10\ntype = code128\ncontent = A{row}\n"
        << 8
        << "バーコードの内容は数字と数値の差し込み項目(route, ticket, row, date, time)で書いて"
           "ください";
    // An empty value passes the "key = value" check and is refused by the content rule instead.
    QTest::newRow("empty barcode")
        << header + "[barcode]\nat = 0 0 10 10\ntype = code128\ncontent =\n"
        << 8
        << "バーコードの内容は数字と数値の差し込み項目(route, ticket, row, date, time)で書いて"
           "ください";
    // About 100 KB, far below the file limit of 1 MB, so the barcode's length is what refuses the
    // file. Each symbology is tried, since each has its own capacity.
    const QByteArray digits(100000, '7');
    for (const char* type : {"nw7", "code128", "itf", "qr"})
        QTest::newRow(qPrintable(QStringLiteral("100000 digits in %1").arg(type)))
            << header + "[barcode]\nat = 0 0 10 10\ntype = " + type + "\ncontent = " + digits + '\n'
            << 8
            << QStringLiteral("内容が長すぎて「%1」のバーコードを作れません（100000桁）")
                   .arg(QString::fromLatin1(type));
    // The fields count with their fewest digits: the date's eight pass NW-7's 58.
    QTest::newRow("nw7 too long with the date")
        << header + "[barcode]\nat = 0 0 10 10\ntype = nw7\ncontent = " + QByteArray(51, '1') +
               "{date}{route:1}\n"
        << 8 << "内容が長すぎて「nw7」のバーコードを作れません（60桁）";
    // The test reads this against an empty temporary folder, so no picture of that name can exist.
    QTest::newRow("picture that does not exist")
        << header + "[picture]\nat = 0 0 10 10\nfile = logo.png\n"
        << 7 << "画像「logo.png」がありません";

    QByteArray manyItems = header;
    for (int i = 0; i < TicketPluginReader::MaxItems + 1; ++i)
        manyItems += "[line]\nfrom = 0 0\nto = 1 1\n";
    QTest::newRow("301 items") << manyItems << 5 + 3 * TicketPluginReader::MaxItems
                               << "描画する項目が多すぎます（最大300個）";
    QTest::newRow("above 1 MB") << QByteArray(TicketPluginReader::MaxFileBytes + 1, '#') << 0
                                << "ファイルが大きすぎます（最大1MB）";
}

void TestTicketPlugin::refusals() {
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, text);
    const QTemporaryDir folder;
    // Line and text are compared together, so a row fails when the right message comes with the
    // wrong line.
    QCOMPARE(errorOf(TicketPluginReader::parse(file, folder.path())), (PluginError{line, text}));
}

void TestTicketPlugin::codePage932IsReadWhenNotUtf8() {
    // The header is plain ASCII and has the same bytes in both encodings, so only the appended
    // part decides which one is read. The half-width kana must come back half-width, and the
    // circled digit is one of the characters code page 932 has beyond standard Shift JIS.
    const QByteArray file = header + Cp932::fromUnicode(QStringLiteral("company = 市営バス\n"
                                                                       "note = ﾊﾞｽ停①\n"));
    // Guards the test itself: if these bytes happened to be valid UTF-8, the fallback would never
    // be reached.
    QVERIFY(QString::fromUtf8(file).contains(QChar::ReplacementCharacter)); // not UTF-8
    const TicketPlugin plugin = pluginOf(TicketPluginReader::parse(file, QString()));
    QCOMPARE(plugin.companies, QStringList{QStringLiteral("市営バス")});
    QCOMPARE(plugin.notes, QStringList{QStringLiteral("ﾊﾞｽ停①")});
}

// Each template has two results: text is what expand() gives, digits is what digits() gives, with
// everything but the digits of the fields left out.
void TestTicketPlugin::templatesExpand_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");

    // Route 1234, ticket 7, row 12, company 1 of two, date "12-31-2025", time "08:05:09".
    QTest::newRow("ticket with a suffix") << "{ticket}番"
                                          << "7番"
                                          << "7";
    // A digit count both pads and cuts from the left: route 1234 in three digits is 234, ticket 7
    // is 007, row 12 in four is 0012. digits() drops the hyphens and joins them to 2340070012.
    QTest::newRow("padded numbers") << "{route:3}-{ticket:3}-{row:4}"
                                    << "234-007-0012"
                                    << "2340070012";
    // Company 1 counts from zero and is the second name in the list. Neither field is numeric, so
    // digits() gives an empty string.
    QTest::newRow("texts") << "{stop}から {company}"
                           << "市役所前から 県交通"
                           << "";
    QTest::newRow("date and time") << "{date} {time}"
                                   << "12-31-2025 08:05:09"
                                   << "12312025080509";
    // Doubled braces give literal ones, so the first {row} is plain text and adds nothing to the
    // digits.
    QTest::newRow("braces doubled") << "{{row}} {row}"
                                    << "{row} 12"
                                    << "12";
    QTest::newRow("no fields") << "整理券"
                               << "整理券"
                               << "";
}

void TestTicketPlugin::templatesExpand() {
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QString error;
    const TicketTemplate t = TicketTemplate::parse(source, error);
    QCOMPARE(error, QString());
    // Positional values, in the order stop, date, time, route, ticket, row, company index. The
    // last four are all numbers, so the compiler would not notice two of them swapped.
    const TicketFields fields{QStringLiteral("市役所前"),
                              QStringLiteral("12-31-2025"),
                              QStringLiteral("08:05:09"),
                              1234,
                              7,
                              12,
                              1};
    const QStringList companies{QStringLiteral("市営バス"), QStringLiteral("県交通")};
    QCOMPARE(t.expand(fields, companies), text);
    // digits() needs no company list, since a company name contributes no digits.
    QCOMPARE(t.digits(fields), digits);
}

void TestTicketPlugin::picturesOnlyFromThePluginsFolder_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error"); // empty: accepted

    QTest::newRow("beside the plug-in") << "logo.png"
                                        << "";
    QTest::newRow("in a subfolder") << "pictures/logo.png"
                                    << "";
    // What counts is where the path ends, not whether it contains "..".
    QTest::newRow("up and back in") << "../plugins/logo.png"
                                    << "";
    QTest::newRow("in the folder above")
        << "../outside.png"
        << "画像「../outside.png」はプラグインのフォルダーの外にあります";
    // The temporary folder's path is unknown while the table is built, so "@" stands for it and
    // the test replaces it in both the file name and the message.
    QTest::newRow("absolute path outside")
        << "@/outside.png"
        << "画像「@/outside.png」はプラグインのフォルダーの外にあります";
    // Links are followed before the place is judged: link.png lies in the folder, but its target
    // does not.
    QTest::newRow("link leading out") << "link.png"
                                      << "画像「link.png」はプラグインのフォルダーの外にあります";
    QTest::newRow("folder link leading out")
        << "linked/outside.png"
        << "画像「linked/outside.png」はプラグインのフォルダーの外にあります";
    // "plugins2" begins with "plugins", so a bare comparison of the start of the paths would let
    // this one in.
    QTest::newRow("sibling folder with the same start")
        << "../plugins2/logo.png"
        << "画像「../plugins2/logo.png」はプラグインのフォルダーの外にあります";
    // The system would read the name only up to the NUL: logo.png.
    const QString withNul = QStringLiteral("logo.png") + QChar(0) + QStringLiteral(".gif");
    QTest::newRow("a NUL in the name") << withNul << "画像「" + withNul + "」がありません";
    // The file exists in the right folder but its content is no picture, which gives a different
    // message from a missing file.
    QTest::newRow("not a picture") << "notes.png"
                                   << "画像「notes.png」を読み込めません";
    QTest::newRow("picture wider than 2000") << "wide.png"
                                             << "画像「wide.png」が大きすぎます（最大2000×2000）";
}

void TestTicketPlugin::picturesOnlyFromThePluginsFolder() {
    QFETCH(QString, file);
    QFETCH(QString, error);
    const QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("plugins"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/pictures")));
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("plugins2"))));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The files outside are good pictures too, so a refusal can come from their place alone and
    // not from a failed decode.
    for (const QString& path :
         {folder + QStringLiteral("/logo.png"), folder + QStringLiteral("/pictures/logo.png"),
          root.filePath(QStringLiteral("outside.png")),
          root.filePath(QStringLiteral("plugins2/logo.png"))})
        QVERIFY(picture.save(path));
    writeFile(folder + QStringLiteral("/notes.png"), "not a picture");
    // One pixel beyond the limit of 2000 in width and a single pixel high, which keeps the file
    // tiny.
    QImage wide(2001, 1, QImage::Format_Mono);
    wide.fill(0);
    QVERIFY(wide.save(folder + QStringLiteral("/wide.png")));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.png")),
                        folder + QStringLiteral("/link.png")));
    // Points at the root, so linked/outside.png leads to the picture outside through a folder
    // inside.
    QVERIFY(QFile::link(root.path(), folder + QStringLiteral("/linked")));

    file.replace(QStringLiteral("@"), root.path());
    const QByteArray source = header + "[picture]\nat = 1 2 8 6\nfile = " + file.toUtf8() + "\n";
    const PluginReadResult result = TicketPluginReader::parse(source, folder);
    if (error.isEmpty()) {
        const TicketPlugin plugin = pluginOf(result);
        QCOMPARE(plugin.items.size(), size_t(1));
        QCOMPARE(plugin.items[0].picture.size(), QSize(4, 3));
    } else {
        error.replace(QStringLiteral("@"), root.path());
        QCOMPARE(errorOf(result), (PluginError{7, error}));
    }
}

void TestTicketPlugin::aFileAboveOneMegabyteIsRefused() {
    // Comments only after a good header: the size alone refuses it.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.4SP"));
    QByteArray bytes = header;
    // Exactly at the limit: the "#" characters after the header form one long comment. The width
    // of 200 from the header shows that the file was accepted.
    writeFile(path, bytes + QByteArray(TicketPluginReader::MaxFileBytes - bytes.size(), '#'));
    QCOMPARE(pluginOf(TicketPluginReader::read(path)).info.width, 200);
    writeFile(path, bytes + QByteArray(TicketPluginReader::MaxFileBytes - bytes.size() + 1, '#'));
    QCOMPARE(errorOf(TicketPluginReader::read(path)),
             (PluginError{0, QStringLiteral("ファイルが大きすぎます（最大1MB）")}));
    QCOMPARE(errorOf(TicketPluginReader::read(folder.path())),
             (PluginError{0, QStringLiteral("ファイルではなくフォルダーです")}));
}

void TestTicketPlugin::errorsAreFormattedWithFileAndLine() {
    QCOMPARE(TicketPluginReader::formatError(QStringLiteral("a.4SP"), {7, QStringLiteral("x")}),
             QStringLiteral("a.4SP:7: エラー: x"));
    QCOMPARE(TicketPluginReader::formatError(QStringLiteral("a.4SP"), {0, QStringLiteral("x")}),
             QStringLiteral("a.4SP: エラー: x"));
}

void TestTicketPlugin::onlyRegularFilesAreRead_data() {
    addSpecialPluginRows();
}

// Refused at once, by the reader and by the panel's host: a pipe is never waited on (the saved
// plug-in is read at start-up) and a device never read.
void TestTicketPlugin::onlyRegularFilesAreRead() {
    const QTemporaryDir folder;
    // Makes the file for the current row and gives back the line and text the reader should answer
    // with.
    const auto [made, line, text] = makeCurrentSpecialPlugin(folder.path());
    if (made.plugin.isEmpty())
        QSKIP("cannot be made here (a device needs root)");
    // Stays in scope until the test ends, so it covers both the reader's attempt and the host's.
    const SpecialPaths::PipeGuard guard({made.special});
    QCOMPARE(errorOf(TicketPluginReader::read(made.plugin)), (PluginError{line, text}));
    // The same path through the host, which is expected to answer 0 for a refused plug-in.
    QtCompanion host;
    PluginInfo info;
    QCOMPARE(host.Qv4_GetPlgInfo(made.plugin, info), 0);
}

void TestTicketPlugin::aPictureFileAbove32MegabytesIsRefused() {
    // A picture with zeros after its end: the bytes alone refuse it.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.png"));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
    const QByteArray source = header + "[picture]\nat = 0 0 4 3\nfile = big.png\n";
    // Growing the file appends zeros after the picture's end. At exactly the limit it must still
    // decode to 4 by 3.
    QVERIFY(QFile::resize(path, TicketPictures::MaxFileBytes));
    QCOMPARE(pluginOf(TicketPluginReader::parse(source, folder.path())).items.at(0).picture.size(),
             QSize(4, 3));
    QVERIFY(QFile::resize(path, TicketPictures::MaxFileBytes + 1));
    QCOMPARE(
        errorOf(TicketPluginReader::parse(source, folder.path())),
        (PluginError{7, QStringLiteral("画像「big.png」のファイルが大きすぎます（最大32MB）")}));
}

// A picture in a format Qt reads but the plug-in format does not name is not decoded.
void TestTicketPlugin::onlyTheFormatsOfThePluginAreDecoded() {
    const QTemporaryDir folder;
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray source = header;
    // The files are named after the format and have no suffix, so they can be accepted by their
    // content alone.
    for (const char* format : {"bmp", "jpeg", "png"}) {
        QVERIFY(picture.save(folder.filePath(QString::fromLatin1(format)), format));
        source += QByteArray("[picture]\nat = 0 0 16 16\nfile = ") + format + '\n';
    }
    // Qt writes no GIF: one red pixel.
    writeFile(folder.filePath(QStringLiteral("gif")),
              QByteArray::fromHex("47494638396101000100800000ff000000000021f90401000000002c00"
                                  "000000010001000002024401003b"));
    source += "[picture]\nat = 0 0 16 16\nfile = gif\n";
    QCOMPARE(pluginOf(TicketPluginReader::parse(source, folder.path())).items.size(), size_t(4));
    // An icon saved under a .png name: the suffix must not get it accepted, since the content is
    // what decides the format.
    QVERIFY(picture.save(folder.filePath(QStringLiteral("icon.png")), "ico"));
    QCOMPARE(errorOf(TicketPluginReader::parse(
                 header + "[picture]\nat = 0 0 16 16\nfile = icon.png\n", folder.path())),
             (PluginError{7, QStringLiteral("画像「icon.png」を読み込めません")}));
}

// Three hundred pictures of one file in places of one size: one decode, straight to that size,
// and one picture that every place shares.
void TestTicketPlugin::aFileInPlacesOfOneSizeIsDecodedOnceToThatSize() {
    const QTemporaryDir folder;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(folder.filePath(QStringLiteral("logo.png"))));
    QByteArray source = header;
    // The positions vary from 0 to 9 but the size stays 40 by 30. The name alternates between
    // "logo.png" and "./logo.png", so the sharing must go by the file itself and not by the way it
    // is written.
    for (int i = 0; i < TicketPluginReader::MaxItems; ++i)
        source += "[picture]\nat = " + QByteArray::number(i % 10) +
                  " 0 40 30\nfile = " + (i % 2 ? "logo.png" : "./logo.png") + '\n';
    const TicketPlugin plugin = pluginOf(TicketPluginReader::parse(source, folder.path()));
    QCOMPARE(plugin.items.size(), size_t(TicketPluginReader::MaxItems));
    // QImages that share their pixels have the same cache key, while a separate decode or a deep
    // copy has another. One key in the set therefore means one picture in memory.
    std::set<qint64> images;
    for (const TicketItem& item : plugin.items) {
        QCOMPARE(item.picture.size(), QSize(40, 30));
        images.insert(item.picture.cacheKey());
    }
    QCOMPARE(images.size(), size_t(1));
    QCOMPARE(plugin.items[0].picture.pixel(20, 15), picture.pixel(0, 0));

    // The reader does not show how often it decoded, so the same uses go straight to
    // TicketPictures, which counts. It is told every file and place up front, before the first
    // take().
    TicketPictures pictures(folder.path(), {{QStringLiteral("logo.png"), QSize(40, 30)},
                                            {QStringLiteral("./logo.png"), QSize(40, 30)}});
    QCOMPARE(pictures.take(QStringLiteral("logo.png"), QSize(40, 30)).image.size(), QSize(40, 30));
    QCOMPARE(pictures.take(QStringLiteral("./logo.png"), QSize(40, 30)).image.size(),
             QSize(40, 30));
    QCOMPARE(pictures.decodes(), 1);
}

// Places of many sizes: still one decode, each picture at its place's size, or at the file's
// own where the place is larger.
void TestTicketPlugin::aFileInPlacesOfManySizesIsDecodedOnce() {
    const QTemporaryDir folder;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(folder.filePath(QStringLiteral("logo.png"))));
    std::vector<TicketPictures::Use> uses;
    // Places from 2 by 1 up to 600 by 300, all with sides of 2:1, while the picture is 4:3.
    for (int i = 1; i <= TicketPluginReader::MaxItems; ++i)
        uses.push_back({QStringLiteral("logo.png"), QSize(i * 2, i)});
    TicketPictures pictures(folder.path(), uses);
    for (const TicketPictures::Use& use : uses) {
        // The areas are compared, not the sides. 488 by 244 has 119072 pixels, fewer than the
        // picture's 120000, so the place's size is used although it is wider than the picture. 490
        // by 245 has 120050, so the picture stays at 400 by 300.
        const QSize kept =
            use.place.width() * use.place.height() < 400 * 300 ? use.place : QSize(400, 300);
        const TicketPictures::Picture taken = pictures.take(use.file, use.place);
        // Checked before the size, so that a failed take() shows its message and not just an empty
        // size.
        QCOMPARE(taken.error, QString());
        QCOMPARE(taken.image.size(), kept);
    }
    QCOMPARE(pictures.decodes(), 1);
}

void TestTicketPlugin::picturesAreBoundInAll_data() {
    QTest::addColumn<QStringList>("files"); // each in a place of the largest ticket
    QTest::addColumn<int>("line");          // of the refusal; 0: accepted

    // Three hundred uses of one file at one size share a single picture of 4 million pixels, so
    // the number of places does not matter.
    QTest::newRow("one file three hundred times")
        << QStringList(TicketPluginReader::MaxItems, QStringLiteral("a.png")) << 0;
    // Four times 4 million is exactly 16 million: the bound itself is still accepted.
    QTest::newRow("four files") << QStringList{"a.png", "b.png", "c.png", "d.png"} << 0;
    QTest::newRow("five files") << QStringList{"a.png", "b.png", "c.png", "d.png", "e.png"}
                                << 4 + 5 * 3;
    // Named in two sizes, a file is held whole and at the smaller place as well: 4 + 1 million
    // pixels, and the last of three more files of 4 million passes the bound.
    QTest::newRow("a file in two sizes, then three more")
        << QStringList{"a.png", "a.png@1000", "b.png", "c.png", "d.png"} << 4 + 5 * 3;
}

// The pictures of a plug-in, as decoded and as kept, hold at most 16 million pixels: four
// pictures of the largest ticket. A plug-in that needs more is refused whole, as any other
// fault of the file.
void TestTicketPlugin::picturesAreBoundInAll() {
    QFETCH(QStringList, files);
    QFETCH(int, line);
    const QTemporaryDir folder;
    QImage picture(TicketPictures::MaxSide, TicketPictures::MaxSide, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // Its own header, for the largest ticket, but again of four lines, on which the expected line
    // numbers depend.
    QByteArray source = "[plugin]\nformat = 1\nwidth = 2000\nheight = 2000\n";
    for (const QString& use : files) {
        // "a.png@1000" means the file a.png in a place of 1000 by 1000. Without "@" the place is
        // 2000 by 2000.
        const QString file = use.section(u'@', 0, 0);
        const QByteArray side = use.contains(u'@') ? use.section(u'@', 1).toLatin1() : "2000";
        // Saved once per name, since encoding so large a picture three hundred times would be
        // slow. The files have equal pixels but different names, and each still counts towards the
        // bound.
        if (!QFile::exists(folder.filePath(file)))
            QVERIFY(picture.save(folder.filePath(file)));
        source += "[picture]\nat = 0 0 " + side + ' ' + side + "\nfile = " + file.toUtf8() + '\n';
    }
    const PluginReadResult result = TicketPluginReader::parse(source, folder.path());
    if (line == 0)
        QCOMPARE(pluginOf(result).items.size(), size_t(files.size()));
    else
        QCOMPARE(errorOf(result),
                 (PluginError{line,
                              QStringLiteral("画像が多すぎます（画像は合わせて1600万画素まで）")}));
}

// Supplies main(), which creates the application object and runs the slots. The class is declared
// in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestTicketPlugin)
#include "test_ticket_plugin.moc"
