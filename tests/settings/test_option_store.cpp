// The options' values before the options dialog is built: the start leaves the dialog unbuilt,
// the values kept meanwhile are exactly what the dialog's controls would hold, and the dialog
// built later shows them.
#include "FareDisplayApp.h"
#include "IniFormat.h"
#include "PicturePreview.h"
#include "QuietSound.h"
#include "RunControl.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "TicketPreviewPage.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Mutation = std::function<void(IniRecords&)>;
// Lets a QVariant carry the function, which addColumn() and QFETCH need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Mutation)

namespace {

const QString FileName = QStringLiteral("KNR-40A.in4");
// The key under which App registers the plug-in and the file name the records carry; the two must
// match for the plug-in to be found.
const QString CityBus = QStringLiteral("/plug-ins/市営.4SP");

// A complete application with one scripted ticket plug-in. Each instance has its own option
// values, so two of them can be compared side by side.
struct App {
    RecordingMessageService messages;
    ScriptedCompanion companion;
    // Declared after messages and companion because it is constructed from them: members are built
    // in this order and destroyed in reverse.
    FareDisplayApp app{messages, companion, quietSound()};

    // Registers the plug-in before any test calls startUp() or hands over records that name it.
    // The 200 by 80 size comes back later as the size of the preview image on the panel.
    App() {
        PluginInfo info{};
        info.width = 200;
        info.height = 80;
        info.companySwitching = 1;
        companion.plugins[CityBus] = {info,
                                      QStringLiteral("市営バスの整理券"),
                                      {QStringLiteral("市営バス"), QStringLiteral("県交通")}};
    }
    // The option records as a save would write them (the other records at their defaults).
    QByteArray optionBytes() {
        // Starts from fresh records, so fields the store does not fill keep their defaults and
        // cannot cause a difference between two applications.
        IniRecords records;
        app.optionStore().GetOptionInfo(records);
        return IniFormat::encode(records);
    }
    // Reads the panel's list in order with any repeats, so a plug-in loaded twice would show as
    // doubled names.
    QStringList companies() {
        QStringList names;
        for (int i = 0; i < app.panel().Combo1->count(); ++i)
            names << app.panel().Combo1->itemText(i);
        return names;
    }
};

enum class Dialog { BuiltFirst, BuiltAfter, NeverBuilt };

// What the options hold after the start and the records, with the dialog built before they are
// taken, after, or not at all.
QByteArray takenWith(Dialog dialog, const IniRecords& records) {
    // A new application for each call, so nothing carries over between the cases. options() is
    // called only for its side effect of building the dialog.
    App a;
    if (dialog == Dialog::BuiltFirst)
        a.app.options();
    a.app.startUp();
    // Comes after startUp(), so the records are laid over the values the start left. Where a
    // record does not settle a value, the start's value can show through.
    a.app.optionStore().SetOptionInfo(records);
    if (dialog == Dialog::BuiltAfter)
        a.app.options();
    return a.optionBytes();
}

// Every option field away from its first-start value.
IniRecords everyFieldChanged() {
    // The groups are filled by position, so the values must follow the order in which the record
    // types declare their fields. A field inserted there shifts the ones after it here.
    IniRecords r;
    r.dataFolder = {QStringLiteral("/データ/運賃"), QStringLiteral("/データ/放送")};
    r.panel = {0,
               0x00010203,
               0x00040506,
               0x00070809,
               11,
               1,
               0,
               -1,
               0,
               -1,
               -1,
               0,
               0,
               -1,
               QStringLiteral("/絵/off.bmp"),
               QStringLiteral("/絵/on1.gif"),
               QStringLiteral("/絵/on2.jpg")};
    r.degit = {0x00111111, 0x00222222, 0x00333333, 1, 9, 1, 1, 39, 1, 0, 1, 149, 20};
    r.chimei = {0x00444444, 0x00555555, 3, 1};
    r.sound = {QStringLiteral("/音/系統.wav"),
               QStringLiteral("/音/リセット.wav"),
               0,
               -1,
               -1,
               0,
               QStringLiteral("/音/送り.wav"),
               40,
               QStringLiteral("/音/1.wav"),
               QStringLiteral("/音/2.wav"),
               QStringLiteral("/音/3.wav"),
               0,
               -1,
               0,
               -1,
               QStringLiteral("/音/前.mid"),
               QStringLiteral("/音/前1.mid"),
               QStringLiteral("/音/前2.mid"),
               QStringLiteral("/音/前3.mid")};
    r.seirikenPrev = {1, CityBus, {0, 0, -1}, QStringLiteral("2026/12/20")};
    // Gives each entry its own colour, 0x010101, then 0x020202 and so on, so that swapped or
    // skipped entries show.
    for (size_t i = 0; i < r.CustColors.size(); ++i)
        r.CustColors[i] = int32_t(0x00010101 * (i + 1));
    return r;
}

} // namespace

class TestOptionStore : public QObject {
    Q_OBJECT
private slots:
    void theStartBuildsNoDialog();
    void theKeptValuesAreWhatANewDialogHolds();
    void recordsAreTakenAsTheControlsTakeThem_data();
    void recordsAreTakenAsTheControlsTakeThem();
    void theSavedPluginIsOnThePanelAndOnTheLaterPage();
};

void TestOptionStore::theStartBuildsNoDialog() {
    QTemporaryDir dir;
    QFile file(dir.filePath(FileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(IniFormat::encode(everyFieldChanged()));
    // Closing writes out the buffered bytes before the application reads the file.
    file.close();
    App a;
    // Must precede startUp(), which reads the settings from this place.
    a.app.iniIo().setLocation(IniLocation(dir.path(), QString(), FileName));
    a.app.startUp();
    // Asked before anything calls options(), since that call would build the dialog itself.
    QVERIFY(!a.app.optionStore().dialogBuilt());
    // The run reads the file's values all the same.
    QCOMPARE(a.app.runControl().services().options().StepSound, QStringLiteral("/音/送り.wav"));
    QVERIFY(a.app.runControl().services().options().stop.ShowStopOrder);
}

void TestOptionStore::theKeptValuesAreWhatANewDialogHolds() {
    App unbuilt;
    App built;
    built.app.options();
    // Compared twice: as constructed, and again after startUp() has run on both sides.
    QCOMPARE(unbuilt.optionBytes(), built.optionBytes());
    unbuilt.app.startUp();
    built.app.startUp();
    // Confirms that startUp() and the reading of the bytes left this side without a dialog;
    // otherwise two dialogs would be compared with each other.
    QVERIFY(!unbuilt.app.optionStore().dialogBuilt());
    QCOMPARE(unbuilt.optionBytes(), built.optionBytes());
    // Comes last because options() builds the dialog here. It must then show the date the store
    // kept, which is today's after this start.
    QCOMPARE(unbuilt.app.options().TicketFixedDate(),
             QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
}

// Each row holds a function that changes default records, so a row lists only the fields that
// matter to it.
void TestOptionStore::recordsAreTakenAsTheControlsTakeThem_data() {
    QTest::addColumn<Mutation>("mutation");
    QTest::newRow("every field changed") << Mutation([](IniRecords& r) { r = everyFieldChanged(); });
    QTest::newRow("both buttons of each group chosen: the last wins")
        << Mutation([](IniRecords& r) {
               r.panel.PanelAutomatic = r.panel.PanelIndividual = -1;
               r.panel.PanelOffBuiltIn = r.panel.PanelOffUser = -1;
               // 1, -7 and 5 stand beside the usual -1, so the two ways must also agree on other
               // nonzero values.
               r.sound.StepSoundAlways = r.sound.StepSoundByColumn = 1;
               r.sound.PreAnnounceSync = r.sound.PreAnnounceAsync = -7;
               r.seirikenPrev.TicketDateMode = {-1, 0, 5};
           });
    QTest::newRow("no button of a group chosen: the group stays") << Mutation([](IniRecords& r) {
        // Starts from changed records and then clears some groups, so those take no choice from
        // the records while the fields around them still change.
        r = everyFieldChanged();
        r.panel.PanelAutomatic = r.panel.PanelIndividual = 0;
        r.panel.PanelOn2BuiltIn = r.panel.PanelOn2User = 0;
        r.sound.StepSoundSync = r.sound.StepSoundAsync = 0;
        r.seirikenPrev.TicketDateMode = {0, 0, 0};
    });
    // Numbers past a list's end, negative ones, and colours with bits above the 24 of red, green
    // and blue. The test does not state what becomes of them, only that the store and the controls
    // end with the same result.
    QTest::newRow("values past what the controls hold") << Mutation([](IniRecords& r) {
        r.panel.AutoTicketNumbers = 5;
        r.panel.TicketNumberScheme = 12;
        r.panel.TicketNumberColorOff = int32_t(0x7F123456);
        r.panel.TicketNumberColorOn1 = -1;
        r.degit.StopOrderCell = 40;
        r.degit.TicketNumberCell = -2;
        r.degit.DataColumn = 150;
        r.degit.ShowDataColumn = -1;
        r.chimei.StripFontMode = 5;
        r.chimei.StripForeColor = int32_t(0x80FFFFFF);
        r.sound.StepSoundColumn = -1;
    });
}

void TestOptionStore::recordsAreTakenAsTheControlsTakeThem() {
    QFETCH(Mutation, mutation);
    IniRecords records;
    mutation(records);
    // The dialog's own controls set the expected result. The store has to match it both without a
    // dialog and when the dialog is built only after the records were taken.
    const QByteArray controls = takenWith(Dialog::BuiltFirst, records);
    QCOMPARE(takenWith(Dialog::NeverBuilt, records), controls);
    QCOMPARE(takenWith(Dialog::BuiltAfter, records), controls);
}

void TestOptionStore::theSavedPluginIsOnThePanelAndOnTheLaterPage() {
    App a;
    a.app.startUp();
    IniRecords records;
    records.seirikenPrev.TicketPluginFile = CityBus;
    // No dialog exists yet, so the store alone must bring the plug-in to the panel.
    a.app.optionStore().SetOptionInfo(records);
    const QStringList companies{QStringLiteral("市営バス"), QStringLiteral("県交通")};
    QCOMPARE(a.companies(), companies);
    QCOMPARE(a.app.panel().picSeirikenPrev->image().size(), QSize(200, 80));

    // The first call of options() builds the dialog and this page, after the plug-in was loaded.
    // The page must therefore pick up the comment and list from what is already there.
    TicketPreviewPage& page = *a.app.options().ticketPreviewPage;
    QCOMPARE(page.txtPlginComment->toPlainText(), QStringLiteral("市営バスの整理券"));
    QVERIFY(page.List1->count() > 0);
    // Building the page does not load the plug-in into the panel a second time.
    QCOMPARE(a.companies(), companies);
}

QTEST_MAIN(TestOptionStore)
#include "test_option_store.moc"
