// The help in the program: F1 on the board or on the panel, and the board's menu entries "ヘルプ"
// and "キー一覧", open the one help window with the user guide's own text, the keys' entry at the
// guide's section of keys.
#include "BoardView.h"
#include "BoardViewMenu.h"
#include "DriverActions.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "HelpWindow.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "WindowActivation.h"
#include "frmCtl.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

struct Fixture {
    Fixture() {
        app.setEndProgramAction([] {});
        app.startUp();
    }
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
};

// The help window, when one is shown.
HelpWindow* shownHelp() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpWindow*>(window); help && help->isVisible())
            return help;
    return nullptr;
}

// The guide's text as Markdown gives it, read from the source tree.
QString guideText() {
    QFile file(QStringLiteral(KNR_GUIDE_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    document.setMarkdown(QString::fromUtf8(file.readAll()));
    return document.toPlainText();
}

QAction* menuEntry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void f1OpensTheGuide_data();
    void f1OpensTheGuide();
    void theMenuOffersHelpAndTheKeys();
    void f1IsNoDriverKey();
    void readsInTheProportionalJapaneseFont_data();
    void readsInTheProportionalJapaneseFont();
};

void TestHelpWindow::f1OpensTheGuide_data() {
    QTest::addColumn<bool>("onThePanel");
    QTest::newRow("board") << false;
    QTest::newRow("panel") << true;
}

void TestHelpWindow::f1OpensTheGuide() {
    QFETCH(bool, onThePanel);
    Fixture f;
    QWidget& window = onThePanel ? static_cast<QWidget&>(f.app.panel()) : f.app.board();
    QVERIFY(showActive(window));
    QVERIFY(!shownHelp());
    QTest::keyClick(&window, Qt::Key_F1);
    QTRY_VERIFY_WITH_TIMEOUT(shownHelp(), 10000);
    const QString guide = guideText();
    QVERIFY(guide.contains(HelpWindow::keysHeading()));
    QCOMPARE(shownHelp()->browser().document()->toPlainText(), guide);
    QCOMPARE(shownHelp()->windowTitle(),
             QStringLiteral("ヘルプ - ") +
                 QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // The guide's pictures are built in beside it.
    QVERIFY(!shownHelp()
                 ->browser()
                 .document()
                 ->resource(QTextDocument::ImageResource,
                            QUrl(QStringLiteral("qrc:/help/guide/route-set.png")))
                 .isNull());
}

void TestHelpWindow::theMenuOffersHelpAndTheKeys() {
    Fixture f;
    BoardViewMenu menu(f.app.boardView(), &f.app.board());
    QAction* help = menuEntry(menu, QStringLiteral("ヘルプ"));
    QAction* keys = menuEntry(menu, QStringLiteral("キー一覧"));
    QVERIFY(help && keys);
    QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));

    keys->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(shownHelp(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(shownHelp()->headingInView(), HelpWindow::keysHeading(), 10000);
    help->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(shownHelp()->browser().verticalScrollBar()->value(), 0, 10000);
}

// F1 belongs to the windows, not to the run: no driver action takes it.
void TestHelpWindow::f1IsNoDriverKey() {
    Fixture f;
    QVERIFY(!f.app.driverActions().forKey(Qt::Key_F1));
}

void TestHelpWindow::readsInTheProportionalJapaneseFont_data() {
    QTest::addColumn<QString>("text"); // the start of a block of the guide
    QTest::addColumn<bool>("heading");
    QTest::newRow("body") << QStringLiteral("KNR-40A は、路線バスの") << false;
    QTest::newRow("heading") << QStringLiteral("はじめの一歩") << true;
    QTest::newRow("table cell") << QStringLiteral("データ送り") << false;
}

// The kana and kanji of the guide are set in the program's proportional face, not in a
// fixed-width one: a small kana is narrower than its full-size one, as in print.
void TestHelpWindow::readsInTheProportionalJapaneseFont() {
    QFETCH(QString, text);
    QFETCH(bool, heading);
    HelpWindow help;
    const QTextDocument& document = *help.browser().document();
    QTextBlock block = document.begin();
    while (block.isValid() && !block.text().startsWith(text))
        block = block.next();
    QVERIFY(block.isValid());
    QCOMPARE(block.blockFormat().headingLevel() > 0, heading);
    const QFont font = block.begin().fragment().charFormat().font().resolve(document.defaultFont());
    // By the name fontconfig gives it here (the locale's).
    QCOMPARE(QFontInfo(font).family(), QFontInfo(QFont(QStringLiteral("IPAPGothic"))).family());
    const QFontMetricsF metrics(font);
    QVERIFY(metrics.horizontalAdvance(u"ッ"_qs) < metrics.horizontalAdvance(u"ツ"_qs));
}

QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
