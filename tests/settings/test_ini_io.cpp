// The settings file with the windows: what a save writes, what a load gives the controls, and
// that no damaged file or failed save costs the user anything.
#include "ChimeiCtl_B.h"
#include "DigitPage.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "IniBytes.h"
#include "IniFormat.h"
#include "M_Degit.h"
#include "PanelPage.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "SaveTargets.h"
#include "ScriptedCompanion.h"
#include "SpecialPaths.h"
#include "TicketPreviewPage.h"
#include "WindowShape.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

using Mutation = std::function<void(IniRecords&)>;
using Check = std::function<bool(FareDisplayApp&)>;
// Both function types travel through the test table of everyFieldRoundTrips, and QVariant needs
// them declared for that.
Q_DECLARE_METATYPE(Mutation)
Q_DECLARE_METATYPE(Check)

namespace {

// Names the program's settings file in each folder used here. The names of files kept aside and of
// unfinished copies are formed by appending to it.
const QString FileName = QStringLiteral("KNR-40A.in4");

// One program with its own temporary folder. The order of the members matters: app refers to
// messages and companion, so they are built before it and destroyed after it, and the folder
// outlives all three. Tests put a file in place first and call startUp afterwards, because startUp
// is what loads it.
struct Fixture {
    QTemporaryDir dir;
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};

    // Ending the program is replaced by doing nothing, so a test can close the panel and go on.
    // The location is set before any startUp, which keeps loads and saves inside the temporary
    // folder.
    Fixture() {
        app.setEndProgramAction([] {});
        app.iniIo().setLocation(IniLocation(dir.path(), dir.filePath("user"), FileName));
    }
    QString path() const { return dir.filePath(FileName); }
    // Opening for writing empties an existing file, and the QFile closes as the method returns, so
    // the bytes are on disk before the next load.
    void write(const QByteArray& bytes) const {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file and an empty one both give an empty array; tests that care about the
    // difference ask QFile::exists or decode the result.
    QByteArray read() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Reads from path(), so the result is the fresh save just as long as the location still leads
    // there. After a save that was refused it is whatever the file held before.
    QByteArray saved() {
        app.iniIo().SaveIni();
        return read();
    }
    // What a save would write now, without touching the file under test.
    QByteArray state() {
        // A second mdlIniIo works on the same app but has its own folder, so the current settings
        // can be turned into bytes while a damaged file lies at path().
        QTemporaryDir other;
        mdlIniIo io(app);
        io.setLocation(IniLocation(other.path(), QString(), FileName));
        io.SaveIni();
        QFile file(other.filePath(FileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The description goes in last, so a percent sign in a path inside it is not taken for a place
    // marker.
    QString loadFailure(int code, const QString& description) const {
        return QStringLiteral("エラー Code:%1\r\n内容:%2\r\nモジュール:mdlIniIo.LoadIni()")
            .arg(code)
            .arg(description);
    }
};

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Hidden and system entries are included so that leftover copies, broken links and special files
// show up as well. Sorting by name makes two listings comparable.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The second message after a refused load, when the file could be moved; keptAt is the full path
// of its new name.
QString movedAsideText(const QString& keptAt) {
    return QStringLiteral("読み込めなかった設定ファイルを %1 に移して残しました。"
                          "終了時には新しい設定ファイルを保存します。")
        .arg(shownPath(keptAt));
}

// What the process writes on its standard error while the object lives.
class ErrorOutputCapture {
public:
    // Points descriptor 2 at a file, which catches text written through stdio as well as direct
    // writes. Flushing first sends what is already buffered to the old target instead of into the
    // capture.
    ErrorOutputCapture() {
        std::fflush(stderr);
        // The duplicate keeps the original error output open, so that restore can put it back.
        saved_ = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(dir_.filePath("stderr")).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    // A failed check leaves the test early, without reaching text(); the error output must come
    // back then too.
    ~ErrorOutputCapture() { restore(); }
    // Ends the capture: restoring flushes the last buffered text into the file before it is read,
    // and later output goes to the original target again.
    QString text() {
        restore();
        QFile file(dir_.filePath("stderr"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    void restore() {
        // text() and the destructor both come here, so the second call has to do nothing.
        if (saved_ < 0)
            return;
        // Must happen before the descriptor is switched back, or buffered text would miss the
        // capture file.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        // Marks the capture as ended, which the check at the top relies on.
        saved_ = -1;
    }
    QTemporaryDir dir_;
    int saved_ = -1;
};

// The whole screen, including any area that task bars take.
QRect screenArea() {
    return QGuiApplication::primaryScreen()->geometry();
}

// A file of settings where every window is still on the screen.
IniRecords onScreenRecords() {
    // The base for files written by hand. The two windows get different places, so a mix-up of
    // panel and board or of left and top would show.
    IniRecords records;
    records.seirikenPrev.TicketFixedDate = QStringLiteral("2026/12/20");
    // Places are stored in twips, 15 to a pixel: 100 pixels become 1500.
    records.ctrlData.PanelLeft = 100 * 15;
    records.ctrlData.PanelTop = 50 * 15;
    records.form.BoardLeft = 30 * 15;
    records.form.BoardTop = 40 * 15;
    return records;
}

// Measures the outer frame with its title bar and not the client area, since the stored places
// refer to the frame.
QPoint frameAt(const QWidget* window) {
    return WindowShape::frameGeometry(window).topLeft();
}

// Where the window's frame lies at the screen's bottom-right corner.
QPoint bottomRightPlace(const QWidget& window) {
    // QRect::right() is the last column inside the rectangle, hence the + 1. On a screen from 0 to
    // 1919, a frame 600 wide starts at 1919 + 1 - 600 = 1320.
    const QRect screen = screenArea();
    const QSize frame = WindowShape::frameGeometry(&window).size();
    return {screen.right() + 1 - frame.width(), screen.bottom() + 1 - frame.height()};
}

} // namespace

// Each test runs a whole program in a Fixture: put a file or an obstacle in place, start up,
// change a setting, save, then look at the messages, the controls and the folder. A refused load
// is expected to give two messages, the reason and what became of the file. A failed save gives
// one, on the error output if a signal caused it.
class TestIniIo : public QObject {
    Q_OBJECT
private slots:
    void withoutAFileTheDefaultsStaySilently();
    void withoutAFileTheSampleFolderIsTheFirstStart_data();
    void withoutAFileTheSampleFolderIsTheFirstStart();
    void anInstalledProgramNeverSavesBesideItself();
    void defaultStateIsTheLayoutsBytes();
    void closingTheProgramWritesTheFile();
    void everyFieldRoundTrips_data();
    void everyFieldRoundTrips();
    void japaneseTextIsStoredAsCodePage932();
    void aShortFileIsRefusedWhole();
    void aValueNoControlHoldsIsRefusedWhole();
    void aFailedSaveLeavesTheOldFile_data();
    void aFailedSaveLeavesTheOldFile();
    void aShorterFileLeavesNoStaleBytes();
    void aPlaceNoScreenShowsComesBack();
    void anUnwritableFolderSavesInTheUserFolder();
    void noFolderAtAllIsReported();
    void terminationSavesAndEnds();
    void aSettingsPathThatIsNoFileIsLeftAlone_data();
    void aSettingsPathThatIsNoFileIsLeftAlone();
    void aFullDiskKeepsTheOldFile();
    void aRefusedFileIsKeptAsideBeforeTheNextSave_data();
    void aRefusedFileIsKeptAsideBeforeTheNextSave();
    void aRefusedFileThatCannotBeMovedIsNotSavedOver();
    void aRefusedFileBehindALinkIsKeptBesideIt();
    void aKilledSavesCopyIsRemovedAtTheNextSave();
    void aFailedSaveOnASignalIsToldOnTheErrorOutput_data();
    void aFailedSaveOnASignalIsToldOnTheErrorOutput();
};

// Having no file is the normal first start and no error. Starting up must not create one either;
// that is left to the save.
void TestIniIo::withoutAFileTheDefaultsStaySilently() {
    Fixture f;
    f.app.startUp();
    QVERIFY(f.messages.shown().isEmpty());
    QVERIFY(!QFile::exists(f.path()));
    QCOMPARE(f.app.options().StripFontMode(), -1);
    QCOMPARE(frameAt(&f.app.board()), QPoint(0, 0));
}

// The installed program has no file beside it: its first start uses the installed samples, and
// its first save makes the user's own file from them. A file there always wins.
void TestIniIo::withoutAFileTheSampleFolderIsTheFirstStart_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("samplesThere");
    QTest::addColumn<bool>("samplesUsed");
    QTest::newRow("no file, samples installed") << false << true << true;
    QTest::newRow("a file, samples installed") << true << true << false;
    QTest::newRow("no file, no samples") << false << false << false;
}

void TestIniIo::withoutAFileTheSampleFolderIsTheFirstStart() {
    QFETCH(bool, fileThere);
    QFETCH(bool, samplesThere);
    QFETCH(bool, samplesUsed);
    Fixture f;
    const QString samples = f.dir.filePath(QStringLiteral("share/samples"));
    // The samples path is handed over in all rows; what differs is whether that folder exists.
    if (samplesThere) {
        QVERIFY(QDir().mkpath(samples));
        // An empty file will do, since the expected setting is just its path.
        QFile chime(samples + QStringLiteral("/pinpon.wav"));
        QVERIFY(chime.open(QIODevice::WriteOnly));
    }
    // The file holds empty folder and sound texts, so seeing them empty after the start proves
    // that the samples did not replace them.
    if (fileThere)
        f.write(IniFormat::encode(IniRecords{}));
    // Without a user folder the save still goes beside the program, where saved() reads it, even
    // when the samples exist.
    f.app.iniIo().setLocation(IniLocation(f.dir.path(), QString(), FileName, samples));
    f.app.startUp();
    QVERIFY(f.messages.shown().isEmpty());
    const QString folder = samplesUsed ? shownPath(samples) : QString();
    QCOMPARE(f.app.options().FareDataFolder(), folder);
    QCOMPARE(f.app.options().StepSound(),
             samplesUsed ? shownPath(samples + QStringLiteral("/pinpon.wav")) : QString());
    // The first save has to carry the sample folder into the user's file, because later starts
    // read that file.
    const std::optional<IniRecords> saved = IniFormat::decode(f.saved());
    QVERIFY(saved);
    QCOMPARE(saved->dataFolder.FareDataFolder, folder);
}

// Run by root, the installed program could write its own folder: its files go to the user's
// folder all the same, the board's view file too.
void TestIniIo::anInstalledProgramNeverSavesBesideItself() {
    // No program is started: the choice between the two folders can be checked on IniLocation
    // alone.
    QTemporaryDir dir;
    const QString samples = dir.filePath(QStringLiteral("share/samples"));
    QVERIFY(QDir().mkpath(samples));
    // The program folder exists and can be written, so it is the existing samples folder that
    // moves the save to the user's folder.
    const IniLocation installed(dir.path(), dir.filePath("user"), FileName, samples);
    QCOMPARE(installed.savePath(), dir.filePath("user/KNR-40A.in4"));
    // sibling replaces the extension and keeps the choice of folder, so both files end up
    // together.
    QCOMPARE(installed.sibling(QStringLiteral(".ini")).savePath(),
             dir.filePath("user/KNR-40A.ini"));
    // The same folders with a samples path that does not exist: this counts as not installed, and
    // the save stays beside the program.
    const IniLocation checkout(dir.path(), dir.filePath("user"), FileName, dir.filePath("none"));
    QCOMPARE(checkout.savePath(), dir.filePath(FileName));
}

void TestIniIo::defaultStateIsTheLayoutsBytes() {
    Fixture f;
    f.app.startUp();
    // Taken from the running program, so the expected bytes hold whatever date it starts with.
    const QByteArray date = f.app.options().TicketFixedDate().toLatin1();
    // With no stored place the panel starts in the bottom-right corner and the board at 0, 0. The
    // corner depends on the screen and frame size, so it is worked out here and turned into twips
    // below.
    const QPoint corner = bottomRightPlace(f.app.panel());
    const QByteArray bytes = f.saved();
    QCOMPARE(bytes.size(), 478 + date.size());
    QCOMPARE(bytes, defaultIniFile(date, corner.x() * 15, corner.y() * 15));
    QVERIFY(f.messages.shown().isEmpty());
}

void TestIniIo::closingTheProgramWritesTheFile() {
    Fixture f;
    f.app.startUp();
    f.app.options().setStepSound(QStringLiteral("/音/送り.wav"));
    // Queued before close(), which asks for confirmation and needs the answer at once.
    f.messages.queueAnswer(MsgAnswer::Yes);
    f.app.panel().close();
    // Reads the file directly and does not call saved(), which would save again and hide a close
    // that wrote nothing.
    const std::optional<IniRecords> written = IniFormat::decode(f.read());
    QVERIFY(written);
    QCOMPARE(written->sound.StepSound, QStringLiteral("/音/送り.wav"));
}

// Each row changes one group of fields and tells how the windows must show it. The second function
// samples the controls; fields it leaves out are still covered, because everyFieldRoundTrips
// compares the whole saved file.
void TestIniIo::everyFieldRoundTrips_data() {
    QTest::addColumn<Mutation>("change");
    QTest::addColumn<Check>("loaded"); // what the windows show after loading

    auto row = [](const char* name, Mutation change, Check loaded) {
        QTest::newRow(name) << change << loaded;
    };
    row(
        "data folders",
        [](IniRecords& r) {
            r.dataFolder = {QStringLiteral("/データ/運賃"), QStringLiteral("/データ/放送")};
        },
        [](FareDisplayApp& a) {
            return a.options().FareDataFolder() == QStringLiteral("/データ/運賃") &&
                   a.options().TapeDataFolder() == QStringLiteral("/データ/放送");
        });
    // Switching automatic numbers off must reach beyond the dialog's value: the board's label is
    // hidden and the frame with the related settings is disabled. The colours differ in each byte,
    // so swapped fields or bytes would show.
    row(
        "ticket numbers",
        [](IniRecords& r) {
            r.panel.AutoTicketNumbers = 0;
            r.panel.TicketNumberColorOff = 0x00010203;
            r.panel.TicketNumberColorOn1 = 0x00040506;
            r.panel.TicketNumberColorOn2 = 0x00070809;
            r.panel.TicketNumberScheme = 11;
            r.panel.TicketNumberLeadingZero = 1;
        },
        [](FareDisplayApp& a) {
            return a.board().lblSeiriNum[1]->isHidden() &&
                   !a.options().panelPage->Frame3->isEnabled() &&
                   a.options().TicketNumberScheme() == 11 &&
                   a.options().TicketNumberColorOn2() == 0x00070809;
        });
    // Option buttons come in pairs with -1 for the chosen one, so both halves change together. The
    // off picture keeps its built-in choice, which shows that the three pairs are independent.
    row(
        "panel pictures chosen one by one",
        [](IniRecords& r) {
            r.panel.PanelAutomatic = 0;
            r.panel.PanelIndividual = -1;
            r.panel.PanelOn1BuiltIn = 0;
            r.panel.PanelOn1User = -1;
            r.panel.PanelOn2BuiltIn = 0;
            r.panel.PanelOn2User = -1;
            r.panel.PanelOffPicture = QStringLiteral("/絵/off.bmp");
            r.panel.PanelOn1Picture = QStringLiteral("/絵/on1.bmp");
            r.panel.PanelOn2Picture = QStringLiteral("/絵/on2.jpg");
        },
        [](FareDisplayApp& a) {
            return a.options().PanelIndividual() && !a.options().PanelOffUser() &&
                   a.options().PanelOn1User() && a.options().PanelOn2User() &&
                   a.options().panelPage->Frame6[0]->isEnabled() &&
                   a.options().PanelOn2Picture() == QStringLiteral("/絵/on2.jpg");
        });
    row(
        "cell colours and information numbers",
        [](IniRecords& r) {
            // Filled by position in the order of the file: three colours, then the flags with
            // their cells, and at the end the data column 149 before its cell 7.
            r.degit = {0x00112233, 0x00445566, 0x00778899, 1, 39, 1, 1, 5, 1, 6, 1, 149, 7};
        },
        [](FareDisplayApp& a) {
            const frmOption& o = a.options();
            return a.board().Degit[40]->BackColor() == 0x00112233 &&
                   a.board().TimeDegit[1]->DegitForeColor() == 0x00778899 &&
                   o.digitPage->M_Degit1->BaseForeColor() == 0x00445566 && o.ShowStopOrder() &&
                   o.StopOrderCell() == 39 && o.StopOrderFromZero() && o.TicketNumberCell() == 5 &&
                   o.RouteNumberCell() == 6 && o.DataColumn() == 149 && o.DataColumnCell() == 7;
        });
    // The list is disabled because its check box is off, yet its choice must survive a load and a
    // save.
    row(
        "a disabled list keeps its value", [](IniRecords& r) { r.degit.StopOrderCell = 9; },
        [](FareDisplayApp& a) {
            return a.options().StopOrderCell() == 9 &&
                   !a.options().digitPage->Combo4[0]->isEnabled();
        });
    row(
        "stop-name strip",
        [](IniRecords& r) {
            r.chimei = {0x00102030, 0x00405060, 3, 1};
        },
        [](FareDisplayApp& a) {
            return a.board().ChimeiCtl->BackColor() == 0x00102030 &&
                   a.board().ChimeiCtl->ForeColor() == 0x00405060 &&
                   a.options().StripFontMode() == 3 && a.options().StripBold();
        });
    // None of these sound files exist. Loading takes the names as they are and gives no message
    // about them.
    row(
        "sounds",
        [](IniRecords& r) {
            SoundInfo& s = r.sound;
            s.RouteSetSound = QStringLiteral("/音/系統.wav");
            s.ResetSound = QStringLiteral("/音/リセット.wav");
            s.StepSoundAlways = 0;
            s.StepSoundByColumn = -1;
            s.StepSoundSync = -1;
            s.StepSoundAsync = 0;
            s.StepSound = QStringLiteral("/音/送り.mp3");
            s.StepSoundColumn = 42;
            s.StepSound1 = QStringLiteral("1.wav");
            s.StepSound2 = QStringLiteral("2.wav");
            s.StepSound3 = QStringLiteral("3.mid");
            s.PreAnnounceAlways = 0;
            s.PreAnnounceByFlag = -1;
            s.PreAnnounceSync = 0;
            s.PreAnnounceAsync = -1;
            s.PreAnnounceSound = QStringLiteral("前.wav");
            s.PreAnnounceSound1 = QStringLiteral("前1.wav");
            s.PreAnnounceSound2 = QStringLiteral("前2.wav");
            s.PreAnnounceSound3 = QStringLiteral("前3.wav");
        },
        [](FareDisplayApp& a) {
            const frmOption& o = a.options();
            return o.StepSoundByColumn() && o.StepSoundSync() && o.StepSoundColumn() == 42 &&
                   o.PreAnnounceByFlag() && !o.PreAnnounceSync() &&
                   o.PreAnnounceSound3() == QStringLiteral("前3.wav");
        });
    row(
        "ticket preview",
        [](IniRecords& r) {
            r.seirikenPrev.UseTicketPreview = 1;
            r.seirikenPrev.TicketPluginFile = QStringLiteral("/券/標準.4SP");
            // Three option buttons, -1 for the chosen one; the dialog reports its index, here 2.
            r.seirikenPrev.TicketDateMode = {0, 0, -1};
            r.seirikenPrev.TicketFixedDate = QStringLiteral("2020/02/29");
        },
        [](FareDisplayApp& a) {
            const frmOption& o = a.options();
            return o.UseTicketPreview() && o.ticketPreviewPage->Frame10->isEnabled() &&
                   o.TicketPluginFile() == QStringLiteral("/券/標準.4SP") &&
                   o.TicketDateMode() == 2 && o.TicketFixedDate() == QStringLiteral("2020/02/29");
        });
    // The middle button of the same three, so index 1.
    row(
        "date held from the route set",
        [](IniRecords& r) {
            r.seirikenPrev.TicketDateMode = {0, -1, 0};
        },
        [](FareDisplayApp& a) { return a.options().TicketDateMode() == 1; });
    // These values show up in several places: the scroll numbers in the strip and in the panel's
    // labels, the open preview in the button text and the panel's width, the place in pixels after
    // division by 15.
    row(
        "control panel",
        [](IniRecords& r) {
            r.ctrlData.EntryMode = 1;
            r.ctrlData.ScrollSpeed = 250;
            r.ctrlData.ScrollInterval = 1200;
            r.ctrlData.LateNightFare = 1;
            r.ctrlData.PreviewOpen = 1;
            r.ctrlData.PanelLeft = 20 * 15;
            r.ctrlData.PanelTop = 300 * 15;
        },
        [](FareDisplayApp& a) {
            const frmCtl& p = a.panel();
            return a.board().ChimeiCtl->Speed() == 250 &&
                   a.board().ChimeiCtl->ScrollStartWait() == 1200 &&
                   p.Label1[0]->text() == QStringLiteral("250") &&
                   p.Label1[1]->text() == QStringLiteral("1200") && p.Check2->isChecked() &&
                   p.Check4->text() == QStringLiteral("<<") &&
                   p.width() == frmCtl::FoldedOutWidth && p.EntryMode == 1 &&
                   frameAt(&p) == QPoint(20, 300);
        });
    row(
        "board place",
        [](IniRecords& r) {
            r.form.BoardLeft = 123 * 15;
            r.form.BoardTop = 45 * 15;
        },
        [](FareDisplayApp& a) { return frameAt(&a.board()) == QPoint(123, 45); });
    row(
        "custom colours",
        [](IniRecords& r) {
            // Runs from 0x00010101 for the first to 17 times that, 0x00111111, for the last, so
            // each slot has a colour of its own.
            for (int i = 0; i < 17; ++i)
                r.CustColors[size_t(i)] = 0x00010101 * (i + 1);
        },
        [](FareDisplayApp& a) {
            return a.options().CustColors[0] == 0x00010101 &&
                   a.options().CustColors[16] == 0x00111111;
        });
    row(
        "cell digit settings",
        [](IniRecords& r) {
            // The remainders keep shift and zero mode within 0 to 3 and fill within 0 to 4 while
            // varying from cell to cell. Cell 7 gets 7 % 4 = 3, 8 % 4 = 0 and 7 % 5 = 2.
            for (int k = 1; k <= 40; ++k)
                r.DegitCell[size_t(k)] = {int16_t(k % 4), int16_t((k + 1) % 4), int16_t(k % 5)};
        },
        [](FareDisplayApp& a) {
            const M_Degit* cell = a.board().Degit[7];
            return cell->Shift() == 3 && cell->ZeroMode() == 0 && cell->FillZero() == 2 &&
                   a.board().Degit[40]->FillZero() == 0 &&
                   a.board().Degit[1]->Value() == QVariant(QStringLiteral(" "));
        });
}

// Loads a changed file into a fresh program and saves it again. The byte comparison at the end
// finds any field that is lost, rounded or written in the wrong place, also where the window check
// does not look.
void TestIniIo::everyFieldRoundTrips() {
    QFETCH(Mutation, change);
    QFETCH(Check, loaded);
    IniRecords records = onScreenRecords();
    change(records);
    const QByteArray file = IniFormat::encode(records);
    // Guards the table: a row whose change equals the base values would pass without testing
    // anything.
    QVERIFY(file != IniFormat::encode(onScreenRecords()));

    Fixture f;
    f.write(file);
    f.app.startUp();
    QVERIFY(f.messages.shown().isEmpty());
    QVERIFY(loaded(f.app));
    QCOMPARE(f.saved(), file);
}

void TestIniIo::japaneseTextIsStoredAsCodePage932() {
    Fixture f;
    f.app.startUp();
    f.app.options().setFareDataFolder(QStringLiteral("整理券"));
    const QByteArray bytes = f.saved();
    // The count 6 comes first with its low byte in front, followed by three characters of two
    // bytes.
    QCOMPARE(bytes.left(8), QByteArray("\x06\x00\x90\xae\x97\x9d\x8c\x94", 8));
}

// The changed fields are spread from near the start to the cells at the end. If loading applied
// values while still reading, some length would leave a few of them in the controls.
void TestIniIo::aShortFileIsRefusedWhole() {
    IniRecords records = onScreenRecords();
    records.sound.StepSound = QStringLiteral("/音/送り.wav");
    records.panel.TicketNumberScheme = 3;
    records.ctrlData.ScrollSpeed = 77;
    records.DegitCell[1] = {1, 2, 3};
    const QByteArray file = IniFormat::encode(records);

    Fixture f;
    f.app.startUp();
    // Taken after the start and before any damaged file, as the state each refused load has to
    // leave alone.
    const QByteArray before = f.state();
    const QString expected =
        f.loadFailure(62, QStringLiteral("設定ファイル %1 が壊れています（途中で終わっています）。")
                              .arg(QDir::toNativeSeparators(f.path())));
    for (qsizetype length = 0; length < file.size(); ++length) {
        // Written anew in every round, because the refused load before it moved the file away.
        f.write(file.left(length));
        f.messages.clear();
        f.app.iniIo().LoadIni();
        QCOMPARE(f.messages.shown().size(), 2); // the second: where the refused file went
        const Message& shown = f.messages.shown().first();
        QCOMPARE(shown.text, expected);
        QCOMPARE(shown.title, QStringLiteral("test_ini_io"));
        QCOMPARE(shown.buttons, MsgButtons::Ok);
        QCOMPARE(shown.icon, MsgIcon::None);
        // state() saves to another folder, so this compares all settings without disturbing the
        // file.
        QVERIFY2(f.state() == before, qPrintable(QStringLiteral("length %1").arg(length)));
    }
}

void TestIniIo::aValueNoControlHoldsIsRefusedWhole() {
    IniRecords records = onScreenRecords();
    records.dataFolder.FareDataFolder = QStringLiteral("/データ");
    // One past the last of the twelve entries. The folder text comes earlier in the file and is
    // valid, and still must not be applied.
    records.panel.TicketNumberScheme = 12;
    Fixture f;
    f.write(IniFormat::encode(records));
    f.app.startUp();
    QCOMPARE(f.messages.shown().size(), 2); // the second: where the refused file went
    QCOMPARE(f.messages.shown().first().text,
             f.loadFailure(380, QStringLiteral("設定ファイル %1 が壊れています（使えない値 "
                                               "TicketNumberScheme=12）。")
                                    .arg(QDir::toNativeSeparators(f.path()))));
    // The folder and the board's place were both usable, but the refusal covers the whole file, so
    // the first-start values remain.
    QCOMPARE(f.app.options().FareDataFolder(), QString());
    QCOMPARE(frameAt(&f.app.board()), QPoint(0, 0));
}

void TestIniIo::aFailedSaveLeavesTheOldFile_data() {
    QTest::addColumn<int>("writtenBytes"); // how far the writer got before it failed
    QTest::newRow("nothing written") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("part way") << 240;
    // left() with a number beyond the size gives all bytes, so the copy is complete and the
    // reported failure alone must keep it from replacing the file.
    QTest::newRow("all of it, then a failure") << std::numeric_limits<int>::max();
}

void TestIniIo::aFailedSaveLeavesTheOldFile() {
    QFETCH(int, writtenBytes);
    IniRecords old = onScreenRecords();
    old.sound.RouteSetSound = QStringLiteral("/音/前の設定.wav");
    const QByteArray oldFile = IniFormat::encode(old);
    Fixture f;
    f.write(oldFile);
    f.app.startUp();
    // Makes the new bytes differ from the old file, so an overwrite could not go unnoticed.
    f.app.options().setRouteSetSound(QStringLiteral("/音/新しい.wav"));
    // Stands in for the step that writes the bytes: it gets part of them out and then reports
    // failure by returning false.
    f.app.iniIo().setWriter([writtenBytes](QIODevice& file, const QByteArray& bytes) {
        file.write(bytes.left(writtenBytes));
        return false;
    });
    f.messages.clear();
    f.app.iniIo().SaveIni();
    QCOMPARE(f.read(), oldFile);
    // The unfinished copy has to be gone as well, not just kept from replacing the file.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{FileName});
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().text,
             QStringLiteral("エラー Code:57\r\n内容:設定ファイル %1 を書き込めません。")
                 .arg(QDir::toNativeSeparators(f.path())));
}

void TestIniIo::aShorterFileLeavesNoStaleBytes() {
    Fixture f;
    f.write(QByteArray(5000, 'z'));
    // An empty location gives startUp nothing to load. Otherwise the junk would be refused and
    // moved aside, and the save would find no longer file to replace.
    f.app.iniIo().setLocation(IniLocation()); // start without loading the junk
    f.app.startUp();
    f.app.iniIo().setLocation(IniLocation(f.dir.path(), QString(), FileName));
    const QByteArray bytes = f.saved();
    QVERIFY(IniFormat::decode(bytes));
    // The size is what proves the point: decode ignores trailing bytes, so it would accept the new
    // settings followed by old junk. The 10 bytes are the date, the one text that is not empty.
    QCOMPARE(bytes.size(), 478 + 10);
}

// A window is moved back only as far as needed. The board is off to the left, so it gets the
// screen's left edge and keeps its top of 40; the panel is off in both directions and lands in the
// bottom-right corner.
void TestIniIo::aPlaceNoScreenShowsComesBack() {
    const QRect screen = screenArea();
    IniRecords records = onScreenRecords();
    records.form.BoardLeft = -100000 * 15; // a monitor at the left that is gone
    records.form.BoardTop = 40 * 15;
    records.ctrlData.PanelLeft = (screen.right() + 500) * 15;
    records.ctrlData.PanelTop = (screen.bottom() + 500) * 15;
    Fixture f;
    f.write(IniFormat::encode(records));
    f.app.startUp();
    QCOMPARE(frameAt(&f.app.board()), QPoint(screen.left(), 40));
    QCOMPARE(frameAt(&f.app.panel()), bottomRightPlace(f.app.panel()));
}

void TestIniIo::anUnwritableFolderSavesInTheUserFolder() {
    QTemporaryDir dir;
    // The executable's folder cannot be written (here: it does not exist).
    const IniLocation location(dir.filePath("no/such/folder"), dir.filePath("config/KNR-40A"),
                               FileName);
    // The folder config/KNR-40A does not exist yet either, so the save has to create it.
    const QString userFile = dir.filePath("config/KNR-40A/") + FileName;
    {
        // The block ends the first program before the second one starts, so the setting can reach
        // it through the file alone.
        Fixture f;
        f.app.iniIo().setLocation(location);
        f.app.startUp();
        f.app.options().setStepSound(QStringLiteral("保存先.wav"));
        f.app.iniIo().SaveIni();
        QVERIFY(f.messages.shown().isEmpty());
        QVERIFY(QFile::exists(userFile));
    }
    // Loading has to look in the user's folder too, given the same location.
    Fixture again;
    again.app.iniIo().setLocation(location);
    again.app.startUp();
    QCOMPARE(again.app.options().StepSound(), QStringLiteral("保存先.wav"));
}

void TestIniIo::noFolderAtAllIsReported() {
    QTemporaryDir dir;
    const QString missing = dir.filePath("no/such/folder");
    Fixture f;
    // The empty user folder leaves nothing to fall back on. Startup stays silent about it, so the
    // one message below comes from the save.
    f.app.iniIo().setLocation(IniLocation(missing, QString(), FileName));
    f.app.startUp();
    f.app.iniIo().SaveIni();
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().text,
             QStringLiteral("エラー Code:75\r\n内容:設定ファイル %1 を作成できません。")
                 .arg(QDir::toNativeSeparators(QDir(missing).filePath(FileName))));
}

void TestIniIo::terminationSavesAndEnds() {
    Fixture f;
    f.app.startUp();
    int ended = 0;
    // Counts the endings instead of quitting, so the test can go on and read the file.
    f.app.setEndProgramAction([&ended] { ++ended; });
    // Has to come before raise(): without a handler in place SIGTERM would end the test process
    // itself.
    f.app.saveOnEveryExit();
    f.app.options().setResetSound(QStringLiteral("/音/終了前.wav"));
    ::raise(SIGTERM);
    // Keeps processing events until the program has asked to end, for at most 30 seconds, so the
    // save need not be finished when raise() returns.
    QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 30000);
    const std::optional<IniRecords> written = IniFormat::decode(f.read());
    QVERIFY(written);
    QCOMPARE(written->sound.ResetSound, QStringLiteral("/音/終了前.wav"));
}

void TestIniIo::aSettingsPathThatIsNoFileIsLeftAlone_data() {
    SpecialPaths::addRows(SpecialPaths::Use::Write);
}

// Whatever stands at the settings path, if it is no regular file, must be neither replaced nor
// moved.
void TestIniIo::aSettingsPathThatIsNoFileIsLeftAlone() {
    QFETCH(SpecialPaths::Kind, kind);
    Fixture f;
    // Some kinds cannot be made on each system or by each user; such rows are skipped with the
    // reason.
    if (const SpecialPaths::Made made = SpecialPaths::make(kind, f.path()); made.name.isEmpty())
        QSKIP(qPrintable(made.whyNot));
    const QString before = SpecialPaths::kindOf(f.path());
    // Recorded before the start, so an entry moved or added by the load would be found as well as
    // one from the save.
    const QStringList around = entries(f.dir.path());
    f.app.startUp();
    f.messages.clear(); // what the load said of it is not this test's
    f.app.iniIo().SaveIni();
    QCOMPARE(SpecialPaths::kindOf(f.path()), before);
    QCOMPARE(entries(f.dir.path()), around);
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().text,
             QStringLiteral("エラー Code:75\r\n内容:設定ファイル %1 は通常のファイルではないので、"
                            "書き込みません。")
                 .arg(shownPath(f.path())));
}

// The same promise as in aFailedSaveLeavesTheOldFile, but with a file system that really runs out
// of room instead of a writer that reports failure.
void TestIniIo::aFullDiskKeepsTheOldFile() {
    SaveTargets::FullDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.whyNot()));
    IniRecords old = onScreenRecords();
    old.sound.StepSound = QStringLiteral("/音/前の設定.wav");
    const QByteArray oldFile = IniFormat::encode(old);
    Fixture f;
    f.app.iniIo().setLocation(IniLocation(disk.path(), QString(), FileName));
    const QString path = disk.filePath(FileName);
    {
        // The inner block closes the file, so its bytes are written out before the disk is filled.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(oldFile), oldFile.size());
    }
    f.app.startUp();
    QVERIFY(f.messages.shown().isEmpty());
    // Filled after the start, so the old settings load normally and just the save meets the full
    // disk.
    QVERIFY(disk.fill());
    f.app.iniIo().SaveIni();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), oldFile);
    // The old file and the filler are all that may remain: a partial copy would go on taking up
    // space.
    QCOMPARE(entries(disk.path()), (QStringList{FileName, "filler"}));
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().first().text,
             QStringLiteral("エラー Code:57\r\n内容:設定ファイル %1 を書き込めません。")
                 .arg(shownPath(path)));
}

void TestIniIo::aRefusedFileIsKeptAsideBeforeTheNextSave_data() {
    QTest::addColumn<QByteArray>("file");
    // Files from earlier refusals must not be overwritten, so the first free name is used:
    // .damaged, then .damaged.1, then .damaged.2.
    QTest::addColumn<QStringList>("taken"); // names beside it that hold files already
    QTest::addColumn<QString>("keptAs");
    IniRecords rejected = onScreenRecords();
    rejected.panel.TicketNumberScheme = 12;
    // 100 bytes end well before the 478 that even a file with empty texts has.
    const QByteArray shortFile = IniFormat::encode(onScreenRecords()).left(100);
    QTest::newRow("a short file") << shortFile << QStringList() << "KNR-40A.in4.damaged";
    QTest::newRow("a value no control holds")
        << IniFormat::encode(rejected) << QStringList() << "KNR-40A.in4.damaged";
    QTest::newRow("one kept before")
        << shortFile << QStringList{"KNR-40A.in4.damaged"} << "KNR-40A.in4.damaged.1";
    QTest::newRow("two kept before")
        << shortFile << QStringList{"KNR-40A.in4.damaged", "KNR-40A.in4.damaged.1"}
        << "KNR-40A.in4.damaged.2";
}

void TestIniIo::aRefusedFileIsKeptAsideBeforeTheNextSave() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, taken);
    QFETCH(QString, keptAs);
    Fixture f;
    f.write(file);
    for (const QString& name : taken) {
        QFile other(f.dir.filePath(name));
        QVERIFY(other.open(QIODevice::WriteOnly));
        // Each file holds its own name, so the check at the end can tell whether one was replaced.
        other.write(name.toUtf8());
    }
    f.app.startUp();
    const QString keptAt = f.dir.filePath(keptAs);
    QCOMPARE(f.messages.shown().size(), 2);
    QVERIFY(f.messages.shown()[0].text.endsWith(QStringLiteral("モジュール:mdlIniIo.LoadIni()")));
    const Message& second = f.messages.shown()[1];
    QCOMPARE(second.text, movedAsideText(keptAt));
    QCOMPARE(second.title, QStringLiteral("test_ini_io"));
    QCOMPARE(second.buttons, MsgButtons::Ok);
    QCOMPARE(second.icon, MsgIcon::Information);
    // The move happens during the load, which leaves the path free for the next save.
    QVERIFY(!QFile::exists(f.path()));

    f.messages.clear();
    // The save works again without a message and makes a new, readable file at the old path.
    QVERIFY(IniFormat::decode(f.saved()));
    QVERIFY(f.messages.shown().isEmpty());
    QFile kept(keptAt);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), file);
    for (const QString& name : taken) {
        QFile other(f.dir.filePath(name));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), name.toUtf8());
    }
}

void TestIniIo::aRefusedFileThatCannotBeMovedIsNotSavedOver() {
    Fixture f;
    const QByteArray damaged = IniFormat::encode(onScreenRecords()).left(100);
    f.write(damaged);
    // Together with the loop this takes 1000 names: .damaged and .damaged.1 to .damaged.999.
    QStringList names{FileName + ".damaged"};
    for (int number = 1; number <= 999; ++number)
        names << FileName + QStringLiteral(".damaged.%1").arg(number);
    for (const QString& name : names) {
        QFile taken(f.dir.filePath(name));
        QVERIFY(taken.open(QIODevice::WriteOnly));
    }
    f.app.startUp();
    QCOMPARE(f.messages.shown().size(), 2);
    QCOMPARE(f.messages.shown()[1].text,
             QStringLiteral("読み込めなかった設定ファイル %1 を別の名前に移せませんでした。"
                            "このファイルを残すため、終了時に設定を保存しません。")
                 .arg(shownPath(f.path())));
    f.messages.clear();
    // The damaged file is the user's only copy, so the save leaves it in place. It does so
    // silently, since the load already said that nothing would be saved.
    QCOMPARE(f.saved(), damaged);
    QVERIFY(f.messages.shown().isEmpty());
}

// A save killed before its rename leaves its copy; a copy another save is writing now stays.
void TestIniIo::aKilledSavesCopyIsRemovedAtTheNextSave() {
    Fixture f;
    // Both names have the form of an unfinished copy, the file's name with a dot and six
    // characters; their age is what tells them apart.
    const QString killed = f.path() + QStringLiteral(".q7Rt2Z");
    const QString current = f.path() + QStringLiteral(".Lm4Ox9");
    for (const QString& copy : {killed, current}) {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half of a save");
    }
    QFile old(killed);
    // The time can be set just on an open file, and ReadWrite keeps the content where WriteOnly
    // would empty it.
    QVERIFY(old.open(QIODevice::ReadWrite));
    // One hour back makes this copy an abandoned one, while the other keeps the current time and
    // could belong to a save in progress.
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                            QFileDevice::FileModificationTime));
    old.close();
    f.app.startUp();
    QVERIFY(IniFormat::decode(f.saved()));
    // The old copy is gone, the recent one stays, and the save's own copy has become the settings
    // file.
    QCOMPARE(entries(f.dir.path()), (QStringList{FileName, QFileInfo(current).fileName()}));
}

// The link stays the user's: the file it leads to is kept aside in its own folder, and the
// save makes a new one there, through the link.
void TestIniIo::aRefusedFileBehindALinkIsKeptBesideIt() {
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("kept"));
    // Has a different name and folder from the link, so the message and the listing show which of
    // the two paths was used.
    const QString target = f.dir.filePath("kept/mine.in4");
    const QByteArray damaged = IniFormat::encode(onScreenRecords()).left(100);
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    QVERIFY(QFile::link(target, f.path()));
    f.app.startUp();
    QCOMPARE(f.messages.shown().size(), 2);
    // The new name is formed from the link's target and not from the link.
    QCOMPARE(f.messages.shown()[1].text, movedAsideText(target + QStringLiteral(".damaged")));
    // saved() reads through the link, so this also shows that the link leads to a usable file
    // again.
    QVERIFY(IniFormat::decode(f.saved()));
    QCOMPARE(SpecialPaths::kindOf(f.path()), QStringLiteral("link to ") + target);
    QCOMPARE(entries(f.dir.filePath("kept")), (QStringList{"mine.in4", "mine.in4.damaged"}));
    QFile kept(target + QStringLiteral(".damaged"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);
}

// Both signals must behave alike: a request to end, and the loss of the terminal or session.
void TestIniIo::aFailedSaveOnASignalIsToldOnTheErrorOutput_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// No one may be there to click a box: the program ends, and says why on its error output.
void TestIniIo::aFailedSaveOnASignalIsToldOnTheErrorOutput() {
    QFETCH(int, signal);
    Fixture f;
    // A folder under the file's name makes the save fail, since it is no regular file.
    QVERIFY(QDir(f.dir.path()).mkdir(FileName));
    f.app.iniIo().setLocation(IniLocation()); // started without the folder's load message
    f.app.startUp();
    // Set after the start, so the obstacle is met by the save on the signal and by nothing
    // earlier.
    f.app.iniIo().setLocation(IniLocation(f.dir.path(), QString(), FileName));
    int ended = 0;
    f.app.setEndProgramAction([&ended] { ++ended; });
    f.app.saveOnEveryExit();
    // Starts right before the signal, which keeps output from starting up out of the exact
    // comparison below.
    ErrorOutputCapture errorOutput;
    ::raise(signal);
    QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 30000);
    // The whole output is one line: the program's name, then the text a message box would show
    // with its line breaks turned into spaces.
    QCOMPARE(errorOutput.text(),
             QStringLiteral("test_ini_io: エラー Code:75 内容:設定ファイル %1 は通常のファイルでは"
                            "ないので、書き込みません。\n")
                 .arg(shownPath(f.path())));
    // A box would wait for a click and hold up the end of the program.
    QVERIFY(f.messages.shown().isEmpty());
}

// The tests open real windows and ask for the screen, so they need a full widget application.
QTEST_MAIN(TestIniIo)
#include "test_ini_io.moc"
