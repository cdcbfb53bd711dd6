// The ticket plug-in on the options page and the panel: its property list, the chooser with
// its refusal and cancel, the clear button, the panel's company list and preview size, and a
// real plug-in drawn at a stop.
#include "Cp932.h"
#include "DataIo.h"
#include "FareDisplayApp.h"
#include "Hy3File.h"
#include "PicturePreview.h"
#include "PluginProperties.h"
#include "QtCompanion.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "TicketDrawing.h"
#include "TicketPreviewPage.h"
#include "TicketWindow.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Member order matters: app is built on messages and companion, and dialog, page and panel refer
// into app, so each must be declared after what it uses.
struct Fixture {
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
    frmOption& dialog = app.options();
    TicketPreviewPage& page = *dialog.ticketPreviewPage;
    frmCtl& panel = app.panel();

    QStringList listLines() const {
        QStringList lines;
        for (int i = 0; i < page.List1->count(); ++i)
            lines << page.List1->item(i)->text();
        return lines;
    }
    QStringList companies() const {
        QStringList names;
        for (int i = 0; i < panel.Combo1->count(); ++i)
            names << panel.Combo1->itemText(i);
        return names;
    }
    // Chooses `path` with the "..." button, enabled with the preview.
    void choose(const QString& path) {
        // A disabled button ignores click(), so the preview is switched on first. The answer must
        // be in place by then too, because the chooser is asked during the click. An empty path
        // plays the cancelled chooser.
        dialog.setUseTicketPreview(true);
        companion.fileAnswer = path;
        page.Command1->click();
    }
};

// Copies the values over consecutive members starting at formatVersion, so they must follow the
// member order and not outnumber the members. Index 1 is the width, 2 the height, 3 to 7 the date,
// time, route, stop and barcode flags, 8 to 12 the barcode details and 13 the number of companies.
PluginInfo infoOf(QList<int32_t> fields) {
    PluginInfo info;
    std::copy(fields.begin(), fields.end(), &info.formatVersion);
    return info;
}

const QString cityBus = QStringLiteral("/plug-ins/市営.4SP");
const QString noCompanies = QStringLiteral("/plug-ins/町なか.4SP");

// Three companies, no barcode, a 200 x 80 ticket.
ScriptedCompanion::ScriptedPlugin cityBusPlugin() {
    // The 3 at index 13 matches the three names. With the barcode flag at index 7 being 0, the
    // property list has five support lines and one company line, six in all.
    return {infoOf({1, 200, 80, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 3}),
            QStringLiteral("市営バスの整理券"),
            {QStringLiteral("市営バス"), QStringLiteral("県交通"), QStringLiteral("臨港バス")}};
}

// The sample plug-in nw7.4SP drawing a three-stop route 42 with the real companion, on
// 12-31-2025 at 08:15:30.
struct RealPluginRun {
    RealPluginRun() {
        // The fixed time has to match the date and time texts in ticket(), or the expected
        // pictures would not fit.
        app.setClock([] { return QDateTime(QDate(2025, 12, 31), QTime(8, 15, 30)); });
        QCOMPARE(app.options().SetPlgin(plugin), int16_t(2));
        app.options().setUseTicketPreview(true);
        app.options().setTicketPluginFile(plugin);
        // Rows count from 1 while the vector counts from 0: DispData(2) shows stops[1] with ticket
        // number 17, and DispData(3) shows stops[2] with 18. The first stop stays blank.
        std::vector<DataRec> stops(3);
        stops[1].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("市立病院前"));
        stops[1].SeiriNum = 17;
        stops[2].ChimeiBytes = Cp932::fromUnicode(QStringLiteral("終点"));
        stops[2].SeiriNum = 18;
        DataIo& data = app.data();
        QVERIFY(data.loadHy3Contents(Hy3File::write(stops), 1, messages, nullptr));
        data.KeitoStr = QStringLiteral("0042");
    }
    // The ticket of a stop as the plug-in draws it on its own.
    QImage ticket(const QString& stopName, int16_t ticketNumber, int16_t row) const {
        const PluginReadResult read = TicketPluginReader::read(plugin);
        // std::get throws if the reader returned something other than a plug-in. The final -1
        // means that no company is chosen, as on a freshly filled company list.
        return TicketDrawing::renderTicket(std::get<TicketPlugin>(read),
                                           {stopName, QStringLiteral("12-31-2025"),
                                            QStringLiteral("08:15:30"), 42, ticketNumber, row, -1});
    }

    const QString plugin = QStringLiteral(KNR_SAMPLE_DATA_DIR "/nw7.4SP");
    RecordingMessageService messages;
    QtCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
};

} // namespace

// Qt Test runs each slot and feeds listLines from the rows of listLines_data, paired by the name
// suffix. Each run builds its own application object.
class TestTicketPluginChoice : public QObject {
    Q_OBJECT
private slots:
    void listLines_data();
    void listLines();
    void choosingLoadsThePlugin();
    void aRefusedFileKeepsThePreviousPlugin();
    void aCancelledChooserChangesNothing();
    void aPluginWithoutCompaniesLeavesTheListEmpty();
    void anEmptyPathIsNotAsked();
    void clearingForgetsPathListAndNotesOnly();
    void aLargeTicketShowsScaledDownWhole();
    void aRealPluginIsDrawnAtEveryStop();
    void doubleClickShowsTheTicketAtItsOwnSize();
};

void TestTicketPluginChoice::listLines_data() {
    QTest::addColumn<QList<int32_t>>("fields");
    QTest::addColumn<QStringList>("lines");

    const QString yes = QStringLiteral("---> 可能");
    const QString no = QStringLiteral("---> 不可");
    auto supportLines = [](const QStringList& answers) {
        const QStringList names{QStringLiteral("日付の印字 "), QStringLiteral("時刻の印字 "),
                                QStringLiteral("系統番号の印字 "), QStringLiteral("停名の印字 "),
                                QStringLiteral("バーコード印字 ")};
        QStringList lines;
        for (int i = 0; i < 5; ++i)
            lines << names[i] + answers[i];
        return lines;
    };

    // The barcode details 3, 99, 1, 1, 9 are filled in but the barcode flag is 0, so none of them
    // may show.
    QTest::newRow("nothing, no barcode, company 0")
        << QList<int32_t>{0, 100, 50, 0, 0, 0, 0, 0, 3, 99, 1, 1, 9, 0}
        << supportLines({no, no, no, no, no}) +
               QStringList{QStringLiteral("社名切り替え:---> 不可")};
    // Only 1 counts as yes: the flags 2, 1, 2, 1, 2 read no, yes, no, yes, no. One company is
    // already enough for switching.
    QTest::newRow("flags 2 are no, company 1")
        << QList<int32_t>{0, 100, 50, 2, 1, 2, 1, 2, 0, 0, 0, 0, 0, 1}
        << supportLines({no, yes, no, yes, no}) +
               QStringList{QStringLiteral("社名切り替え:---> 可能")};
    // Barcode flag 1 adds four lines before the company line: index 8 gives the count 2, index 9
    // the top route 999, index 10 the numbering method, and indexes 11 and 12 the stop range 1 to
    // 64.
    QTest::newRow("everything with barcodes, consecutive, company 3")
        << QList<int32_t>{0, 100, 50, 1, 1, 1, 1, 1, 2, 999, 1, 1, 64, 3}
        << supportLines({yes, yes, yes, yes, yes}) +
               QStringList{QStringLiteral("バーコード本数 ---> 2"),
                           QStringLiteral("バーコード系統方式 ---> 連番式"),
                           QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
                           QStringLiteral("停留所認識範囲 ---> 1 ～ 64"),
                           QStringLiteral("社名切り替え:---> 可能")};
    // Method 2 gives the other numbering text. The route range still starts at 1, whereas the stop
    // range takes its start from index 11, here 5.
    QTest::newRow("barcodes, route and return flag, range from 5")
        << QList<int32_t>{0, 100, 50, 1, 0, 0, 0, 1, 1, 40, 2, 5, 300, 0}
        << supportLines({yes, no, no, no, yes}) +
               QStringList{QStringLiteral("バーコード本数 ---> 1"),
                           QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"),
                           QStringLiteral("設定可能な系統範囲 ---> 1 ～ 40"),
                           QStringLiteral("停留所認識範囲 ---> 5 ～ 300"),
                           QStringLiteral("社名切り替え:---> 不可")};
    // A company count of -1 is treated like 0, and a barcode flag of 2 like no barcode, so the
    // details 4, 40, 1, 1, 2 stay hidden.
    QTest::newRow("barcode flag 2 hides the barcode lines")
        << QList<int32_t>{0, 100, 50, 1, 1, 1, 1, 2, 4, 40, 1, 1, 2, -1}
        << supportLines({yes, yes, yes, yes, no}) +
               QStringList{QStringLiteral("社名切り替え:---> 不可")};
}

void TestTicketPluginChoice::listLines() {
    QFETCH(QList<int32_t>, fields);
    QFETCH(QStringList, lines);
    QCOMPARE(PluginProperties::lines(infoOf(fields)), lines);
    // And in the dialog, through the companion.
    Fixture f;
    // The name A is offered in every row, so index 13 decides whether it is listed. With a count
    // of 3 the list still holds one entry, since just one name was supplied.
    f.companion.plugins[cityBus] = {infoOf(fields), QString(), {QStringLiteral("A")}};
    QCOMPARE(f.dialog.SetPlgin(cityBus), int16_t(2));
    QCOMPARE(f.listLines(), lines);
    QCOMPARE(f.companies(), fields[13] >= 1 ? QStringList{QStringLiteral("A")} : QStringList{});
}

void TestTicketPluginChoice::choosingLoadsThePlugin() {
    Fixture f;
    f.companion.plugins[cityBus] = cityBusPlugin();
    f.choose(cityBus);
    QCOMPARE(f.companion.fileFilters,
             QStringList{QStringLiteral("整理券プラグイン(*.4SP)") + QChar(0) +
                         QStringLiteral("*.4SP") + QChar(0) + QChar(0)});
    QCOMPARE(f.companion.fileTitles, QStringList{QStringLiteral("プラグインの選択")});
    QCOMPARE(f.page.txtSeiriPlgDir->text(), cityBus);
    QCOMPARE(f.listLines().size(), 6);
    QCOMPARE(f.page.txtPlginComment->toPlainText(), QStringLiteral("市営バスの整理券"));
    QCOMPARE(f.companies(), cityBusPlugin().companies);
    QCOMPARE(f.panel.picSeirikenPrev->size(), QSize(200, 80));
    QCOMPARE(f.panel.picSeirikenPrev->image().size(), QSize(200, 80));
    QCOMPARE(f.messages.shown().size(), 0);
    // Filled, the list chooses no company: the ticket carries -1 until the driver picks one.
    QCOMPARE(f.panel.Combo1->currentIndex(), -1);
    QCOMPARE(f.panel.Combo1->currentText(), QString());
    QCOMPARE(f.panel.Combo1->placeholderText(), QStringLiteral("社名：未選択"));

    // Choosing it again does not list the companies twice.
    f.choose(cityBus);
    QCOMPARE(f.companies(), cityBusPlugin().companies);
}

void TestTicketPluginChoice::aRefusedFileKeepsThePreviousPlugin() {
    Fixture f;
    f.companion.plugins[cityBus] = cityBusPlugin();
    f.choose(cityBus);
    // A choice made by hand exposes a refill: filling the list leaves the index at -1, so a 2 at
    // the end shows that the refusal left the list alone.
    f.panel.Combo1->setCurrentIndex(2);
    const QStringList lines = f.listLines();

    f.choose(QStringLiteral("/plug-ins/壊れた.4SP"));
    QCOMPARE(f.messages.shown().size(), 1);
    const Message& shown = f.messages.shown().constFirst();
    QCOMPARE(shown.title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(shown.text, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    QCOMPARE(shown.icon, MsgIcon::Critical);
    QCOMPARE(shown.buttons, MsgButtons::Ok);
    QCOMPARE(f.page.txtSeiriPlgDir->text(), cityBus);
    QCOMPARE(f.listLines(), lines);
    QCOMPARE(f.page.txtPlginComment->toPlainText(), QStringLiteral("市営バスの整理券"));
    QCOMPARE(f.companies(), cityBusPlugin().companies);
    QCOMPARE(f.panel.Combo1->currentIndex(), 2);
}

void TestTicketPluginChoice::aCancelledChooserChangesNothing() {
    Fixture f;
    f.companion.plugins[cityBus] = cityBusPlugin();
    f.choose(cityBus);
    f.panel.Combo1->setCurrentIndex(1);
    // The first choice already recorded a path; emptying the record lets the check below prove
    // that the cancel asked for no plug-in.
    f.companion.pluginInfoPaths.clear();
    f.choose(QString());
    // Two titles show that the chooser did open a second time, so the unchanged state comes from
    // the cancel and not from a click without effect.
    QCOMPARE(f.companion.fileTitles.size(), 2);
    QCOMPARE(f.messages.shown().size(), 0);
    QCOMPARE(f.companion.pluginInfoPaths, QStringList{});
    QCOMPARE(f.page.txtSeiriPlgDir->text(), cityBus);
    QCOMPARE(f.companies(), cityBusPlugin().companies);
    QCOMPARE(f.panel.Combo1->currentIndex(), 1);
}

void TestTicketPluginChoice::aPluginWithoutCompaniesLeavesTheListEmpty() {
    Fixture f;
    f.companion.plugins[cityBus] = cityBusPlugin();
    // The count at index 13 is 0 although a name is supplied: the count wins, and the three names
    // of the earlier plug-in must go as well.
    f.companion.plugins[noCompanies] = {infoOf({1, 120, 90, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
                                        QStringLiteral("町なか"),
                                        {QStringLiteral("使われない社名")}};
    f.choose(cityBus);
    f.choose(noCompanies);
    QCOMPARE(f.page.txtSeiriPlgDir->text(), noCompanies);
    QCOMPARE(f.companies(), QStringList{});
    QCOMPARE(f.listLines().constLast(), QStringLiteral("社名切り替え:---> 不可"));
    QCOMPARE(f.panel.picSeirikenPrev->size(), QSize(120, 90));
}

void TestTicketPluginChoice::anEmptyPathIsNotAsked() {
    Fixture f;
    // Both calls below answer 0, so the record of asked paths is what tells an empty path from an
    // unknown one. It is checked before the second call, which may add to it.
    QCOMPARE(f.dialog.SetPlgin(QString()), int16_t(0));
    QCOMPARE(f.companion.pluginInfoPaths, QStringList{});
    QCOMPARE(f.dialog.SetPlgin(QStringLiteral("/none.4SP")), int16_t(0));
    QCOMPARE(f.listLines(), QStringList{});
}

void TestTicketPluginChoice::clearingForgetsPathListAndNotesOnly() {
    Fixture f;
    f.companion.plugins[cityBus] = cityBusPlugin();
    f.dialog.setUseTicketPreview(true);
    f.choose(cityBus);
    f.page.Command11->click();
    QCOMPARE(f.page.txtSeiriPlgDir->text(), QString());
    QCOMPARE(f.page.List1->count(), 0);
    QCOMPARE(f.page.txtPlginComment->toPlainText(), QString());
    // The panel keeps the companies and the preview size of the cleared plug-in, and the preview
    // stays switched on.
    QCOMPARE(f.companies(), cityBusPlugin().companies);
    QCOMPARE(f.panel.picSeirikenPrev->size(), QSize(200, 80));
    QVERIFY(f.dialog.UseTicketPreview());
}

void TestTicketPluginChoice::aLargeTicketShowsScaledDownWhole() {
    Fixture f;
    f.companion.plugins[cityBus] = cityBusPlugin();
    f.companion.plugins[cityBus].info.width = 150;
    f.companion.plugins[cityBus].info.height = 330;
    f.choose(cityBus);
    PicturePreview& preview = *f.panel.picSeirikenPrev;
    // The drawing keeps the ticket's size; the box shows it whole above the company list,
    // turned: 220 of the place's 220 x 116 for its 330, where upright it would get 116.
    QCOMPARE(preview.image().size(), QSize(150, 330));
    QCOMPARE(preview.maximumSize(), QSize(220, 116));
    QVERIFY(preview.turned());
    // Turned, the ticket is 330 x 150; scaled by 220 / 330 it becomes 220 x 100, within the height
    // of 116. Upright, the height limit would leave it about 53 wide.
    QCOMPARE(preview.size(), QSize(220, 100));
    QVERIFY(preview.geometry().bottom() < f.panel.Combo1->geometry().top());
    // The copy is the ticket at its own size.
    f.panel.MnuHideCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(150, 330));
}

void TestTicketPluginChoice::aRealPluginIsDrawnAtEveryStop() {
    RealPluginRun run;
    // The panel is hidden, as at start-up: the drawing is whole all the same.
    run.app.panel().DispData(2);
    // The expected picture is drawn without the panel, so equality means that the panel neither
    // scaled nor cropped its own.
    QCOMPARE(run.app.panel().picSeirikenPrev->image(),
             run.ticket(QStringLiteral("市立病院前"), 17, 2));
}

void TestTicketPluginChoice::doubleClickShowsTheTicketAtItsOwnSize() {
    RealPluginRun run;
    frmCtl& panel = run.app.panel();
    panel.Check4->setChecked(true);
    panel.show();
    panel.DispData(2);
    // The window already exists as a child of the panel, hidden until the double-click; the checks
    // below also want it to be a top-level window despite that parent.
    auto* window = panel.findChild<TicketWindow*>();
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QTest::mouseDClick(panel.picSeirikenPrev, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowTitle(), QStringLiteral("整理券（実寸）"));
    QCOMPARE(window->size(), QSize(180, 360));
    // QImage equality also depends on the pixel format, and a grab can come in another one, so it
    // is converted before comparing.
    QCOMPARE(window->grab().toImage().convertToFormat(QImage::Format_RGB32),
             run.ticket(QStringLiteral("市立病院前"), 17, 2));
    // The next stop's ticket shows there too.
    panel.DispData(3);
    QCOMPARE(window->picture(), run.ticket(QStringLiteral("終点"), 18, 3));
    // The right button still copies the ticket at its own size.
    panel.MnuHideCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             run.ticket(QStringLiteral("終点"), 18, 3));
    window->close();
}

QTEST_MAIN(TestTicketPluginChoice)
#include "test_ticket_plugin_choice.moc"
