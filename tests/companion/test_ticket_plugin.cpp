// The plug-in reader: what a good file gives, and for each kind of bad file the first error
// with its line.
#include "Cp932.h"
#include "TicketPlugin.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Four lines: the smallest [plugin] section.
const QByteArray header = "[plugin]\nformat = 1\nwidth = 200\nheight = 400\n";

PluginError errorOf(const PluginReadResult& result) {
    if (const PluginError* error = std::get_if<PluginError>(&result))
        return *error;
    return {-1, QStringLiteral("(accepted)")};
}

// A copy: the result is often a temporary.
TicketPlugin pluginOf(const PluginReadResult& result) {
    const TicketPlugin* plugin = std::get_if<TicketPlugin>(&result);
    if (!plugin)
        qWarning() << "refused:" << errorOf(result).line << errorOf(result).text;
    return plugin ? *plugin : TicketPlugin{};
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

namespace QTest {
template <> inline char* toString(const PluginError& e) {
    return qstrdup(QStringLiteral("%1: %2").arg(e.line).arg(e.text).toUtf8().constData());
}
} // namespace QTest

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
};

void TestTicketPlugin::aFullFileGivesEveryField() {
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
    const TicketPlugin plugin = pluginOf(TicketPluginReader::parse(file, QString()));
    const PluginInfo& i = plugin.info;
    QCOMPARE(i.formatVersion, 1);
    QCOMPARE(i.width, 180);
    QCOMPARE(i.height, 420);
    QCOMPARE((QList<int>{i.printsDate, i.printsTime, i.printsRoute, i.printsStop, i.printsBarcode}),
             (QList<int>{1, 0, 1, 1, 1}));
    QCOMPARE(i.barcodeCount, 2);
    QCOMPARE(i.highestRoute, 999);
    QCOMPARE(i.barcodeRouteScheme, 1);
    QCOMPARE(i.stopRangeFirst, 1);
    QCOMPARE(i.stopRangeLast, 64);
    QCOMPARE(i.companySwitching, 3);
    QCOMPARE(plugin.companies, (QStringList{QStringLiteral("市営バス"), QStringLiteral("県交通"),
                                            QStringLiteral("臨港バス")}));
    QCOMPARE(plugin.notes,
             (QStringList{QStringLiteral("一行目"), QStringLiteral("二行目 = 等号も書けます")}));
    QCOMPARE(plugin.background, QColor(0xFF, 0xF0, 0xE0));
    QCOMPARE(plugin.items.size(), size_t(4));
    const TicketItem& text = plugin.items[0];
    QCOMPARE(text.kind, TicketItem::Kind::Text);
    QCOMPARE(text.rect, QRect(0, 10, 180, 60));
    QCOMPARE(text.fontPixels, 48);
    QCOMPARE(text.fontWeight, 700);
    QCOMPARE(text.alignment, Qt::AlignHCenter);
    QCOMPARE(text.color, QColor(0xC0, 0, 0));
    QCOMPARE(plugin.items[1].line, QLine(5, 80, 175, 80));
    QCOMPARE(plugin.items[1].lineWidth, 2);
    QCOMPARE(plugin.items[2].lineWidth, 0);
    QCOMPARE(plugin.items[2].fill, QColor(Qt::white));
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
    QTest::newRow("line starting with =") << header + "= yes\n"
                                          << 5 << "「項目 = 値」の形ではありません";
    QTest::newRow("unknown key") << header + "colour = #000000\n"
                                 << 5 << "不明な項目「colour」です";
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
    QTest::newRow("number beyond 64 bits") << header + "highest-route = 99999999999999999999\n"
                                           << 5 << "「highest-route」は数値で指定してください";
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
    QTest::newRow("place beyond the largest ticket")
        << header + "[box]\nat = 0 2001 10 10\n"
        << 6 << "「at」は0～2000の範囲で指定してください";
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
    QTest::newRow("unknown field") << header + "[text]\nat = 0 0 1 1\ntext = {fare}\n"
                                   << 7 << "不明な差し込み項目「{fare}」です";
    QTest::newRow("unclosed field") << header + "[text]\nat = 0 0 1 1\ntext = {ticket\n"
                                    << 7 << "「{」が閉じていません";
    QTest::newRow("single closing brace") << header + "[text]\nat = 0 0 1 1\ntext = a}\n"
                                          << 7 << "「}」は「}}」と書いてください";
    QTest::newRow("digits of a text field")
        << header + "[text]\nat = 0 0 1 1\ntext = {stop:3}\n"
        << 7
        << "桁数は数値の差し込み項目(route, ticket, row)に1～9で指定してください: 「{stop:3}」";
    QTest::newRow("ten digits") << header + "[text]\nat = 0 0 1 1\ntext = {row:10}\n"
                                << 7
                                << "桁数は数値の差し込み項目(route, ticket, row)に1～9で指定して"
                                   "ください: 「{row:10}」";
    QTest::newRow("unknown symbology")
        << header + "[barcode]\nat = 0 0 10 10\ntype = ean13\ncontent = 1\n"
        << 7 << "「type」は nw7, code128, itf, qr のどれかで指定してください";
    QTest::newRow("stop name in a barcode")
        << header + "[barcode]\nat = 0 0 10 10\ntype = qr\ncontent = {stop}\n"
        << 8
        << "バーコードの内容は数字と数値の差し込み項目(route, ticket, row, date, time)で書いて"
           "ください";
    QTest::newRow("letters in a barcode")
        << header + "[barcode]\nat = 0 0 10 10\ntype = code128\ncontent = A{row}\n"
        << 8
        << "バーコードの内容は数字と数値の差し込み項目(route, ticket, row, date, time)で書いて"
           "ください";
    QTest::newRow("empty barcode")
        << header + "[barcode]\nat = 0 0 10 10\ntype = code128\ncontent =\n"
        << 8
        << "バーコードの内容は数字と数値の差し込み項目(route, ticket, row, date, time)で書いて"
           "ください";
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
    QCOMPARE(errorOf(TicketPluginReader::parse(file, folder.path())), (PluginError{line, text}));
}

void TestTicketPlugin::codePage932IsReadWhenNotUtf8() {
    const QByteArray file = header + Cp932::fromUnicode(QStringLiteral("company = 市営バス\n"
                                                                       "note = ﾊﾞｽ停①\n"));
    QVERIFY(QString::fromUtf8(file).contains(QChar::ReplacementCharacter)); // not UTF-8
    const TicketPlugin plugin = pluginOf(TicketPluginReader::parse(file, QString()));
    QCOMPARE(plugin.companies, QStringList{QStringLiteral("市営バス")});
    QCOMPARE(plugin.notes, QStringList{QStringLiteral("ﾊﾞｽ停①")});
}

void TestTicketPlugin::templatesExpand_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");

    // Route 1234, ticket 7, row 12, company 1 of two, date "12-31-2025", time "08:05:09".
    QTest::newRow("ticket with a suffix") << "{ticket}番"
                                          << "7番"
                                          << "7";
    QTest::newRow("padded numbers") << "{route:3}-{ticket:3}-{row:4}"
                                    << "234-007-0012"
                                    << "2340070012";
    QTest::newRow("texts") << "{stop}から {company}"
                           << "市役所前から 県交通"
                           << "";
    QTest::newRow("date and time") << "{date} {time}"
                                   << "12-31-2025 08:05:09"
                                   << "12312025080509";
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
    const TicketFields fields{QStringLiteral("市役所前"),
                              QStringLiteral("12-31-2025"),
                              QStringLiteral("08:05:09"),
                              1234,
                              7,
                              12,
                              1};
    const QStringList companies{QStringLiteral("市営バス"), QStringLiteral("県交通")};
    QCOMPARE(t.expand(fields, companies), text);
    QCOMPARE(t.digits(fields), digits);
}

void TestTicketPlugin::picturesOnlyFromThePluginsFolder_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error"); // empty: accepted

    QTest::newRow("beside the plug-in") << "logo.png"
                                        << "";
    QTest::newRow("in a subfolder") << "pictures/logo.png"
                                    << "";
    QTest::newRow("up and back in") << "../plugins/logo.png"
                                    << "";
    QTest::newRow("in the folder above")
        << "../outside.png"
        << "画像「../outside.png」はプラグインのフォルダーの外にあります";
    QTest::newRow("absolute path outside")
        << "@/outside.png"
        << "画像「@/outside.png」はプラグインのフォルダーの外にあります";
    QTest::newRow("link leading out") << "link.png"
                                      << "画像「link.png」はプラグインのフォルダーの外にあります";
    QTest::newRow("folder link leading out")
        << "linked/outside.png"
        << "画像「linked/outside.png」はプラグインのフォルダーの外にあります";
    QTest::newRow("sibling folder with the same start")
        << "../plugins2/logo.png"
        << "画像「../plugins2/logo.png」はプラグインのフォルダーの外にあります";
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
    for (const QString& path :
         {folder + QStringLiteral("/logo.png"), folder + QStringLiteral("/pictures/logo.png"),
          root.filePath(QStringLiteral("outside.png")),
          root.filePath(QStringLiteral("plugins2/logo.png"))})
        QVERIFY(picture.save(path));
    writeFile(folder + QStringLiteral("/notes.png"), "not a picture");
    QImage wide(2001, 1, QImage::Format_Mono);
    wide.fill(0);
    QVERIFY(wide.save(folder + QStringLiteral("/wide.png")));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.png")),
                        folder + QStringLiteral("/link.png")));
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
    writeFile(path, bytes + QByteArray(TicketPluginReader::MaxFileBytes - bytes.size(), '#'));
    QCOMPARE(pluginOf(TicketPluginReader::read(path)).info.width, 200);
    writeFile(path, bytes + QByteArray(TicketPluginReader::MaxFileBytes - bytes.size() + 1, '#'));
    QCOMPARE(errorOf(TicketPluginReader::read(path)),
             (PluginError{0, QStringLiteral("ファイルが大きすぎます（最大1MB）")}));
    QCOMPARE(errorOf(TicketPluginReader::read(folder.path())),
             (PluginError{0, QStringLiteral("ファイルがありません")}));
}

void TestTicketPlugin::errorsAreFormattedWithFileAndLine() {
    QCOMPARE(TicketPluginReader::formatError(QStringLiteral("a.4SP"), {7, QStringLiteral("x")}),
             QStringLiteral("a.4SP:7: エラー: x"));
    QCOMPARE(TicketPluginReader::formatError(QStringLiteral("a.4SP"), {0, QStringLiteral("x")}),
             QStringLiteral("a.4SP: エラー: x"));
}

QTEST_MAIN(TestTicketPlugin)
#include "test_ticket_plugin.moc"
