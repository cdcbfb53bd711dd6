// Unexpected failures are described in Japanese by their kind, never by the library's text.
#include "FailureText.h"

#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

class TestFailureText : public QObject {
    Q_OBJECT
private slots:
    void describesByKind_data();
    void describesByKind();
};

// Where a row gives its exception a text, the expected description shares nothing with it, so
// handing what() through would fail the row.
void TestFailureText::describesByKind_data() {
    QTest::addColumn<std::function<void()>>("fail");
    QTest::addColumn<QString>("description");
    QTest::newRow("memory") << std::function<void()>([] { throw std::bad_alloc(); })
                            << "メモリが不足しています。";
    QTest::newRow("subscript") << std::function<void()>([] { throw std::out_of_range("row 302"); })
                               << "インデックスが有効範囲にありません。";
    // std::overflow_error is itself a std::runtime_error, the type of the last row, so the derived
    // type has to be recognised before its base.
    QTest::newRow("overflow")
        << std::function<void()>([] { throw std::overflow_error("16 bits"); })
        << "オーバーフローしました。";
    QTest::newRow("type")
        << std::function<void()>([] { throw std::invalid_argument("not a number"); })
        << "型が一致しません。";
    QTest::newRow("anything else")
        << std::function<void()>([] { throw std::runtime_error("std::bad_weak_ptr"); })
        << "予期しないエラーが発生しました。";
}

void TestFailureText::describesByKind() {
    QFETCH(std::function<void()>, fail);
    QFETCH(QString, description);
    try {
        fail();
        // Leaves the test at once, so a row that throws nothing cannot pass unnoticed.
        QFAIL("nothing thrown");
    } catch (const std::exception& failure) {
        // Caught by reference, the failure keeps its thrown type, which lets the kinds be told
        // apart behind their common base.
        QCOMPARE(FailureText::describe(failure), description);
    }
}

QTEST_GUILESS_MAIN(TestFailureText)
#include "test_failure_text.moc"
