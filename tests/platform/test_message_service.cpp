#include "MessageService.h"
#include "RecordingMessageService.h"
#include "WindowActivation.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestMessageService : public QObject {
    Q_OBJECT
private slots:
    void recorderKeepsEveryFieldAndAnswersInOrder();
    void realBoxShowsTitleTextIconAndButtons_data();
    void realBoxShowsTitleTextIconAndButtons();
    void closedBoxGivesTheKeyboardBackToItsOwner_data();
    void closedBoxGivesTheKeyboardBackToItsOwner();
};

void TestMessageService::recorderKeepsEveryFieldAndAnswersInOrder() {
    RecordingMessageService recorder;
    recorder.queueAnswer(MsgAnswer::No);
    // The calls go through the base class, as they would from code that does not know which
    // service it was given.
    MessageService& service = recorder;
    QCOMPARE(
        service.show(nullptr, {"終了", "終了しますか？", MsgIcon::Question, MsgButtons::YesNo}),
        MsgAnswer::No);
    // The single queued answer is used up, so the recorder falls back to its defaults: Yes for a
    // Yes/No question and Ok for a plain message.
    QCOMPARE(
        service.show(nullptr, {"終了", "終了しますか？", MsgIcon::Question, MsgButtons::YesNo}),
        MsgAnswer::Yes);
    QCOMPARE(service.show(nullptr, {"エラー", "x", MsgIcon::Critical, MsgButtons::Ok}),
             MsgAnswer::Ok);
    QCOMPARE(recorder.shown().size(), 3);
    QCOMPARE(recorder.shown()[2].title, QStringLiteral("エラー"));
    QCOMPARE(recorder.shown()[2].icon, MsgIcon::Critical);
}

// The enums travel as int, which QTest can store and print without a metatype being declared for
// them; the test casts them back.
void TestMessageService::realBoxShowsTitleTextIconAndButtons_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("qtIcon");
    QTest::addColumn<int>("qtButtons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("error ok") << int(MsgIcon::Critical) << int(MsgButtons::Ok)
                              << int(QMessageBox::Critical) << int(QMessageBox::Ok)
                              << int(QMessageBox::Ok) << int(MsgAnswer::Ok);
    QTest::newRow("question no") << int(MsgIcon::Question) << int(MsgButtons::YesNo)
                                 << int(QMessageBox::Question)
                                 << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
                                 << int(MsgAnswer::No);
    QTest::newRow("exclamation yes")
        << int(MsgIcon::Exclamation) << int(MsgButtons::YesNo) << int(QMessageBox::Warning)
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes) << int(MsgAnswer::Yes);
}

void TestMessageService::realBoxShowsTitleTextIconAndButtons() {
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, qtIcon);
    QFETCH(int, qtButtons);
    QFETCH(int, press);
    QFETCH(int, answer);
    QMessageBox* seen = nullptr;
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon{};
    QMessageBox::StandardButtons seenButtons{};
    // Has to be queued before show(), which does not return while the box is open.
    QTimer::singleShot(0, [&] {
        seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed check in here leaves only the lambda, not the test, and the box would stay
        // open.
        QVERIFY(seen);
        // Everything is copied out while the box is open, since the pointer need not outlive
        // show().
        seenTitle = seen->windowTitle();
        seenText = seen->text();
        seenIcon = seen->icon();
        seenButtons = seen->standardButtons();
        // Ends the box's event loop; for the "question no" row this presses No and show() returns
        // MsgAnswer::No.
        seen->button(QMessageBox::StandardButton(press))->click();
    });
    QtMessageService service;
    const MsgAnswer got =
        service.show(nullptr, {"確認", "系統を設定しますか？", MsgIcon(icon), MsgButtons(buttons)});
    QCOMPARE(int(got), answer);
    QCOMPARE(seenTitle, QStringLiteral("確認"));
    QCOMPARE(seenText, QStringLiteral("系統を設定しますか？"));
    QCOMPARE(int(seenIcon), qtIcon);
    QCOMPARE(int(seenButtons), qtButtons);
}

void TestMessageService::closedBoxGivesTheKeyboardBackToItsOwner_data() {
    QTest::addColumn<bool>("ownerIsAControl");
    QTest::newRow("owned by the window") << false;
    QTest::newRow("owned by a control in it") << true;
}

// The driver's keys go to the active window: after a message closed with Return, that must be
// the window the message came from again, not whichever window took the focus meanwhile.
void TestMessageService::closedBoxGivesTheKeyboardBackToItsOwner() {
    QFETCH(bool, ownerIsAControl);
    QWidget other;
    QWidget owner(nullptr, Qt::Tool);
    // The button is a child of the owner and is deleted with it. It serves as the parent in one
    // row only, but exists in both.
    auto* control = new QPushButton(QStringLiteral("リセット"), &owner);
    // The other window is shown first and the owner activated after it, so the owner holds the
    // keyboard when the message opens.
    other.show();
    QVERIFY(showActive(owner));

    QTimer::singleShot(0, [&other] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Set up before the key is sent, because Return closes the box at once and the focus must
        // go astray at that moment.
        focusElsewhereOnClose(*box, other);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QtMessageService service;
    QCOMPARE(service.show(ownerIsAControl ? control : &owner,
                          {"エラー", "系統データがありません", MsgIcon::Critical, MsgButtons::Ok}),
             MsgAnswer::Ok);
    // The window is checked in both rows: a control cannot be active itself, so the service has to
    // get from it to its window.
    QVERIFY(becomesActive(owner));
}

QTEST_MAIN(TestMessageService)
#include "test_message_service.moc"
