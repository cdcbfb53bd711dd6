/*
 * Drives the companion's file and folder choosers against real temporary folders. Each test
 * installs a handler through whenModalOpens, makes the call that opens the chooser, and then
 * compares the returned path with what the handler typed and pressed. The helpers reach the inner
 * widgets of Qt's own file dialog by object name, so the tests depend on the choosers being
 * QFileDialogs that show these widgets and not a native dialog.
 */
#include "ModalDriver.h"
#include "QtCompanion.h"

#include "NulList.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <QTest>

class TestQtCompanionFiles : public QObject {
    Q_OBJECT
private slots:
    void fileChooserOffersMatchesInAnyCase_data();
    void fileChooserOffersMatchesInAnyCase();
    void fileChooserCancelReturnsEmpty();
    void folderChooserReturnsTheFolder();
    void folderChooserCancelReturnsEmpty();
};

namespace {

// Makes empty files; each is closed when its QFile goes out of scope. A failing QVERIFY leaves
// only this helper, and the calling test carries on.
void createFiles(const QTemporaryDir& dir, const QStringList& names) {
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// Lists the names the view shows for the current folder, that is, the rows under its root index
// after filtering. Sorting makes the result independent of the dialog's own order. It compares
// character codes, so capitals come first: B.4SP stands before a.4sp, and the expected lists must
// be written in that order.
QStringList offeredNames(QFileDialog* dialog) {
    const auto* view = dialog->findChild<QListView*>("listView");
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
    names.sort();
    return names;
}

// Types `name` into the file name box and presses the accept button, as a user would.
void acceptTyped(QFileDialog* dialog, const QString& name) {
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    buttons->button(QDialogButtonBox::Open)->click();
}

void pressCancel(QFileDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
}

} // namespace

void TestQtCompanionFiles::fileChooserOffersMatchesInAnyCase_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("offered");
    // The pattern has to match the whole name, so d.4SP.txt is left out although it contains .4SP.
    QTest::newRow("plug-in") << nulList({"整理券プラグイン(*.4SP)", "*.4SP"})
                             << QStringLiteral("プラグインの選択")
                             << QStringList{"a.4sp", "B.4SP", "c.txt", "d.4SP.txt"}
                             << QStringList{"B.4SP", "a.4sp"};
    // Only the first filter applies when the chooser opens, so b.gif and c.Jpg stay hidden
    // although later filters would match them.
    QTest::newRow("panel pictures, first filter")
        << nulList({"ビットマップ(*.bmp)", "*.bmp", "GIF画像(*.gif)", "*.gif", "JPEG画像(*.jpg)",
                    "*.jpg"})
        << QStringLiteral("パネル画像の選択") << QStringList{"A.BMP", "b.gif", "c.Jpg", "d.wav"}
        << QStringList{"A.BMP"};
    QTest::newRow("two patterns in one filter")
        << nulList({"画像", "*.bmp;*.gif"}) << QStringLiteral("画像")
        << QStringList{"x.Gif", "y.BMP", "z.jpg"} << QStringList{"x.Gif", "y.BMP"};
}

// Types the last offered name, so the expected list must not be empty. For the plug-in row that is
// a.4sp, whose lower-case ending has to be accepted under the pattern *.4SP.
void TestQtCompanionFiles::fileChooserOffersMatchesInAnyCase() {
    QFETCH(QString, filter);
    QFETCH(QString, title);
    QFETCH(QStringList, files);
    QFETCH(QStringList, offered);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    createFiles(dir, files);
    QString seenTitle;
    QStringList seenOffered;
    whenModalOpens([&](QDialog* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        seenTitle = dialog->windowTitle();
        // The folder is read on Qt's own thread; wait until its entries are in the view.
        (void)QTest::qWaitFor([&] { return offeredNames(dialog) == offered; }, 10000);
        // Read again after the wait: if the entries never matched, the comparison below reports
        // the names that were really there.
        seenOffered = offeredNames(dialog);
        acceptTyped(dialog, offered.last());
    });
    QtCompanion companion;
    const QString chosen = companion.Qv3FileDlg(nullptr, 0, filter, dir.path(), title);
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenOffered, offered);
    QCOMPARE(chosen, dir.filePath(offered.last()));
}

void TestQtCompanionFiles::fileChooserCancelReturnsEmpty() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    createFiles(dir, {"a.wav"});
    whenModalOpens([&](QDialog* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        // A valid name is typed first, so an empty result shows that cancelling discards a choice
        // and not merely that none was made.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("a.wav");
        pressCancel(dialog);
    });
    QtCompanion companion;
    QCOMPARE(companion.Qv3FileDlg(nullptr, 0, nulList({"Waveサウンド(*.wav)", "*.wav"}), dir.path(),
                                  "サウンドの選択"),
             QString());
}

void TestQtCompanionFiles::folderChooserReturnsTheFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name lies outside ASCII, so the path has to pass through the chooser without loss.
    const QString folder = dir.filePath("路線データ");
    QVERIFY(QDir().mkdir(folder));
    QString seenTitle;
    whenModalOpens([&](QDialog* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        seenTitle = dialog->windowTitle();
        // The full path is typed, so the result does not depend on the folder in which the chooser
        // starts.
        acceptTyped(dialog, folder);
    });
    QtCompanion companion;
    QCOMPARE(companion.Qv3FolderDlg(nullptr, "フォルダーを選択してください"), folder);
    QCOMPARE(seenTitle, QStringLiteral("フォルダーを選択してください"));
}

void TestQtCompanionFiles::folderChooserCancelReturnsEmpty() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    whenModalOpens([&](QDialog* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        // An existing folder is entered before cancelling, so there is a choice to discard.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(dir.path());
        pressCancel(dialog);
    });
    QtCompanion companion;
    QCOMPARE(companion.Qv3FolderDlg(nullptr, "フォルダーを選択してください"), QString());
}

QTEST_MAIN(TestQtCompanionFiles)
#include "test_qt_companion_files.moc"
