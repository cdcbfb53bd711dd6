/*
 * Checks how qtNameFilters turns a NUL-separated list of descriptions and patterns into the name
 * filters a Qt file dialog takes. A description that already shows its patterns in a form Qt can
 * read passes through unchanged; otherwise the patterns are appended in brackets, separated by
 * spaces. The remaining rows fix the edge cases: a missing pattern, an early end of the list and
 * an empty filter.
 */
#include "FileFilter.h"

#include "NulList.h"

#include <QTest>

class TestFileFilter : public QObject {
    Q_OBJECT
private slots:
    void convertsNulSeparatedPairs_data();
    void convertsNulSeparatedPairs();
};

void TestFileFilter::convertsNulSeparatedPairs_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");
    QTest::newRow("sounds") << nulList({"Waveサウンド(*.wav)", "*.wav", "MP3サウンド(*.mp3)",
                                        "*.mp3", "MIDIシーケンス(*.mid)", "*.mid"})
                            << QStringList{"Waveサウンド(*.wav)", "MP3サウンド(*.mp3)",
                                           "MIDIシーケンス(*.mid)"};
    QTest::newRow("panel pictures")
        << nulList({"ビットマップ(*.bmp)", "*.bmp", "GIF画像(*.gif)", "*.gif", "JPEG画像(*.jpg)",
                    "*.jpg"})
        << QStringList{"ビットマップ(*.bmp)", "GIF画像(*.gif)", "JPEG画像(*.jpg)"};
    QTest::newRow("plug-in") << nulList({"整理券プラグイン(*.4SP)", "*.4SP"})
                             << QStringList{"整理券プラグイン(*.4SP)"};
    QTest::newRow("description without patterns")
        << nulList({"画像", "*.bmp;*.gif"}) << QStringList{"画像 (*.bmp *.gif)"};
    // The description's own brackets lack *.gif, so the full list follows in a second pair.
    QTest::newRow("description shows other patterns")
        << nulList({"画像(*.bmp)", "*.bmp;*.gif"}) << QStringList{"画像(*.bmp) (*.bmp *.gif)"};
    // The blank after the semicolon does not count as a difference, so nothing is appended.
    QTest::newRow("description shows the same list")
        << nulList({"画像(*.bmp *.gif)", "*.bmp; *.gif"}) << QStringList{"画像(*.bmp *.gif)"};
    // Qt would read "*.bmp;*.gif" as one pattern that matches nothing.
    QTest::newRow("description shows the list with semicolons")
        << nulList({"画像(*.bmp;*.gif)", "*.bmp;*.gif"})
        << QStringList{"画像(*.bmp;*.gif) (*.bmp *.gif)"};
    // Patterns are compared without regard to case, and the description keeps its own spelling.
    QTest::newRow("description in other case")
        << nulList({"プラグイン(*.4sp)", "*.4SP"}) << QStringList{"プラグイン(*.4sp)"};
    // The + binds tighter than <<, so the NUL joins the text before the row receives it.
    QTest::newRow("missing pattern offers every file")
        << QStringLiteral("すべて") + QChar(0) << QStringList{"すべて (*)"};
    // nulList's closing NUL reads as an empty description, which ends the list before the B pair.
    QTest::newRow("stops at the empty description")
        << nulList({"A(*.a)", "*.a"}) + QStringLiteral("B(*.b)") + QChar(0) + "*.b" + QChar(0)
        << QStringList{"A(*.a)"};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestFileFilter::convertsNulSeparatedPairs() {
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(qtNameFilters(filter), qtFilters);
}

QTEST_GUILESS_MAIN(TestFileFilter)
#include "test_file_filter.moc"
