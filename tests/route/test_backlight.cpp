/*
 * Clicks the panel's three backlight buttons in a started application and checks what the board
 * then shows: its picture, the colour of its ticket number labels and the messages raised. Each of
 * these tests builds its own Fixture, sets the options, writes a picture into a temporary folder
 * where it needs one, and calls select, whose click runs the handler. The options must be in place
 * before that click, as the result is read straight after it. The last tests go without the
 * windows and ask PanelPictureFile itself for an error text or for the error number of a failed
 * load.
 */
#include "AsOtherUser.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "PanelPictureFile.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "ScriptedCompanion.h"
#include "SpecialPaths.h"
#include "frmCtl.h"
#include "frmOption.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace {

// The low three bytes differ within each colour and between the colours, so a label that takes
// another mode's colour or has red and blue swapped fails the comparison.
constexpr uint32_t ColorOff = 0x00102030;
constexpr uint32_t ColorOn1 = 0x00405060;
constexpr uint32_t ColorOn2 = 0x00708090;

// Red is in the lowest byte and blue in the third, as in a Windows COLORREF. ColorOff, 0x00102030,
// thus gives red 0x30 (48), green 0x20 (32) and blue 0x10 (16). The top byte is ignored.
QColor fromColorRef(uint32_t value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A started application with three known label colours, an empty message list and the colour of
// label 0 noted before the first click on a backlight button.
struct Fixture {
    Fixture() {
        app.setEndProgramAction([] {});
        app.startUp();
        options.setTicketNumberColorOff(ColorOff);
        options.setTicketNumberColorOn1(ColorOn1);
        options.setTicketNumberColorOn2(ColorOn2);
        label0Color = labelColor(0);
        // Drops whatever the start may have shown, so that a test can demand an empty list or
        // exactly one message.
        messages.clear();
    }

    // Selects a backlight button as the user does; a selected one is left first, so that the
    // selection runs the handler.
    void select(int index) {
        // The detour goes to the next button, with 2 wrapping round to 0: a checked 2 is reached
        // by clicking 0, then 2. The neighbour's handler runs too, so a test must not give that
        // mode options whose effects would disturb its checks.
        if (panel.Option4[index]->isChecked())
            panel.Option4[(index + 1) % 3]->click();
        panel.Option4[index]->click();
    }

    // Sets the common switch, the mode's own switch and its path; the other modes keep their
    // settings. A test that wants the common switch off has to turn it off after this call.
    void useUserPicture(int index, const QString& path) {
        options.setPanelIndividual(true);
        switch (index) {
        case 0:
            options.setPanelOffUser(true);
            options.setPanelOffPicture(path);
            break;
        case 1:
            options.setPanelOn1User(true);
            options.setPanelOn1Picture(path);
            break;
        default:
            options.setPanelOn2User(true);
            options.setPanelOn2Picture(path);
            break;
        }
    }

    QColor labelColor(int k) const {
        return board.lblSeiriNum[k]->palette().color(QPalette::WindowText);
    }

    // Starts at 1 because label 0 does not follow the backlight; the tests compare that one with
    // label0Color.
    bool all40LabelsHave(const QColor& color) const {
        for (int k = 1; k <= 40; ++k)
            if (labelColor(k) != color)
                return false;
        return true;
    }

    // The order of these members matters: app is built from messages and companion, and board,
    // panel and options are taken from app, so each has to come after what it needs.
    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
    Form1& board = app.board();
    frmCtl& panel = app.panel();
    frmOption& options = app.options();
    QColor label0Color;
};

// Indexed like Option4 and imgRes: 0 is OFF, 1 is ON1 and 2 is ON2.
const std::array<uint32_t, 3> ModeColors{ColorOff, ColorOn1, ColorOn2};

// At 600 by 260, against 578 by 249 for the built-in pictures, the size alone tells which kind is
// on the board. Both colours are in the table that savePicture hands to encodeGif, so the GIF
// keeps them exactly.
QImage testPicture() {
    // larger than the board, with a marked top-left corner
    QImage image(600, 260, QImage::Format_RGB32);
    image.fill(QColor(0, 160, 0));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixelColor(x, y, QColor(0, 0, 200));
    return image;
}

// JPEG changes colours a little, so each channel may be off by 12: a green of 160 passes from 148
// to 172. The test picture's green and blue are much further apart and cannot be taken for each
// other.
bool near(const QColor& a, const QColor& b) {
    constexpr int tolerance = 12;
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Qt reads GIF but does not write it. A GIF of up to four colours whose codes are all literals:
// a clear code after every second pixel keeps the code width at three bits.
QByteArray encodeGif(const QImage& image, const std::array<QColor, 4>& palette) {
    QByteArray gif("GIF89a");
    // GIF stores its numbers low byte first: a width of 600, 0x0258, goes out as 0x58, 0x02.
    const auto add16 = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char((value >> 8) & 0xFF));
    };
    add16(image.width());
    add16(image.height());
    gif.append(char(0x91)); // global colour table of 4 entries
    gif.append('\0');
    gif.append('\0');
    for (const QColor& color : palette) {
        gif.append(char(color.red()));
        gif.append(char(color.green()));
        gif.append(char(color.blue()));
    }
    // The image descriptor: the picture starts at 0, 0 and fills the whole canvas. Its zero flags
    // byte means no colour table of its own and rows in plain order from the top.
    gif.append(',');
    add16(0);
    add16(0);
    add16(image.width());
    add16(image.height());
    gif.append('\0');
    // Two bits name four colours, so codes 0 to 3 are colours, 4 clears the table and 5 ends the
    // data. Codes start one bit wider than this size, which gives the three bits that emitCode
    // packs.
    gif.append(char(2)); // minimum code size

    QByteArray data;
    uint32_t bits = 0;
    int bitCount = 0;
    // Packs the codes from the lowest bit up. The marked corner begins with codes 4, 1 and 1, so
    // bits becomes 4 + 8 + 64 = 76 and leaves as byte 0x4C, with one bit carried over. At most
    // seven bits wait between calls, so the 32-bit buffer cannot overflow.
    const auto emitCode = [&](int code) {
        bits |= uint32_t(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    constexpr int ClearCode = 4;
    constexpr int EndCode = 5;
    // Counts the pixels since the last clear code and runs on across row ends, since the code
    // stream has no rows. A pair of pixels makes the decoder add one entry, code 6, and three bits
    // serve up to code 7.
    int inRun = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (inRun == 0)
                emitCode(ClearCode);
            const QColor pixel = image.pixelColor(x, y);
            const auto match = std::find(palette.begin(), palette.end(), pixel);
            // A colour that is not in the palette is written as entry 0 instead of failing.
            emitCode(int(match == palette.end() ? 0 : match - palette.begin()));
            inRun = (inRun + 1) % 2;
        }
    }
    emitCode(EndCode);
    // The last codes may fill only part of a byte; its upper bits stay zero and come after the end
    // code.
    if (bitCount > 0)
        data.append(char(bits & 0xFF));
    // A block's length byte counts to 255 at most, so 600 bytes would go out as blocks of 255, 255
    // and 90. The zero length after the loop ends the data, and the semicolon ends the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append('\0');
    gif.append(';');
    return gif;
}

// The format is given to Qt by name, so the ending of the path has no say in what is written. That
// is what lets a row store a GIF under a .bmp name.
bool savePicture(const QImage& image, const QString& path, const QString& format) {
    if (format != QLatin1String("GIF"))
        return image.save(path, qPrintable(format));
    const QByteArray gif = encodeGif(
        image, {QColor(0, 160, 0), QColor(0, 0, 200), QColor(Qt::black), QColor(Qt::white)});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size();
}

// Returns an empty path if the file could not be opened or fully written, so the caller has to
// check it. Empty content is no failure: it gives an empty file.
QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name plus _data has filled in,
// so the two must be renamed together.
class TestBacklight : public QObject {
    Q_OBJECT
private slots:
    void builtInPictureStaysAndOnlyLabelColoursChange_data();
    void builtInPictureStaysAndOnlyLabelColoursChange();
    void eachModeShowsItsOwnBuiltInHolder();
    void userPictureOnlyWhenIndividualAndSelectedForTheMode_data();
    void userPictureOnlyWhenIndividualAndSelectedForTheMode();
    void userPictureThatIsNotThereKeepsThePicture_data();
    void userPictureThatIsNotThereKeepsThePicture();
    void validUserPictureBecomesTheBoardsPicture_data();
    void validUserPictureBecomesTheBoardsPicture();
    void unloadableUserPictureShowsError481_data();
    void unloadableUserPictureShowsError481();
    void errorMessages_data();
    void errorMessages();
    void loaderSortsFileFailures_data();
    void loaderSortsFileFailures();
    void loaderRefusesSpecialFilesAtOnce_data();
    void loaderRefusesSpecialFilesAtOnce();
};

void TestBacklight::builtInPictureStaysAndOnlyLabelColoursChange_data() {
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("OFF to ON1") << QList<int>{1};
    QTest::newRow("OFF to ON2") << QList<int>{2};
    QTest::newRow("ON1, ON2, OFF") << QList<int>{1, 2, 0};
}

void TestBacklight::builtInPictureStaysAndOnlyLabelColoursChange() {
    QFETCH(QList<int>, steps);
    Fixture f;
    const QImage before = f.board.picture();
    QCOMPARE(before.size(), QSize(578, 249));
    for (int index : steps) {
        f.select(index);
        QCOMPARE(f.board.picture(), before);
        QVERIFY(f.all40LabelsHave(fromColorRef(ModeColors[index])));
        QCOMPARE(f.labelColor(0), f.label0Color);
    }
    QVERIFY(f.messages.shown().isEmpty());
}

// The test before this one needs the built-in pictures to be alike, which hides the holder a mode
// takes. Painting ON2's holder red makes the choice visible.
void TestBacklight::eachModeShowsItsOwnBuiltInHolder() {
    Fixture f;
    f.board.imgRes[2] = QImage(QSize(578, 249), QImage::Format_RGB32);
    f.board.imgRes[2].fill(Qt::red);
    f.select(2);
    QCOMPARE(f.board.picture(), f.board.imgRes[2]);
    f.select(0);
    QCOMPARE(f.board.picture(), f.board.imgRes[0]);
}

// userMode is the mode that gets the picture and selected is the button clicked. The picture is
// expected where the two agree and individual is on.
void TestBacklight::userPictureOnlyWhenIndividualAndSelectedForTheMode_data() {
    QTest::addColumn<bool>("individual");
    QTest::addColumn<int>("userMode");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("userShown");
    QTest::newRow("individual, ON1 user, ON1") << true << 1 << 1 << true;
    QTest::newRow("automatic, ON1 user, ON1") << false << 1 << 1 << false;
    QTest::newRow("individual, ON2 user, ON1") << true << 2 << 1 << false;
    QTest::newRow("individual, OFF user, OFF") << true << 0 << 0 << true;
}

void TestBacklight::userPictureOnlyWhenIndividualAndSelectedForTheMode() {
    QFETCH(bool, individual);
    QFETCH(int, userMode);
    QFETCH(int, selected);
    QFETCH(bool, userShown);
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panel.bmp"));
    QVERIFY(testPicture().save(path, "BMP"));
    f.useUserPicture(userMode, path);
    // Has to follow useUserPicture, which turns this option on itself.
    f.options.setPanelIndividual(individual);

    f.select(selected);

    if (userShown)
        QCOMPARE(f.board.picture().size(), QSize(600, 260));
    else
        QCOMPARE(f.board.picture(), f.board.imgRes[selected]);
    QVERIFY(f.all40LabelsHave(fromColorRef(ModeColors[selected])));
    QVERIFY(f.messages.shown().isEmpty());
}

// For the panel these are no errors: the picture stays, the labels change colour and no message
// comes. A folder handed straight to the loader does give a number, 75, as loaderSortsFileFailures
// checks.
void TestBacklight::userPictureThatIsNotThereKeepsThePicture_data() {
    QTest::addColumn<QString>("name"); // within a fresh folder; "." is the folder itself
    QTest::addColumn<bool>("empty");
    QTest::newRow("missing file") << "nowhere.bmp" << false;
    QTest::newRow("empty path") << QString() << true;
    QTest::newRow("folder") << "." << false;
}

void TestBacklight::userPictureThatIsNotThereKeepsThePicture() {
    QFETCH(QString, name);
    QFETCH(bool, empty);
    Fixture f;
    QTemporaryDir dir;
    // the picture of OFF differs from ON1's holder, so that keeping it shows
    QImage offPicture(QSize(578, 249), QImage::Format_RGB32);
    offPicture.fill(Qt::darkBlue);
    f.board.setPicture(offPicture);

    f.useUserPicture(1, empty ? QString() : dir.filePath(name));
    f.select(1);

    QCOMPARE(f.board.picture(), offPicture);
    QVERIFY(f.all40LabelsHave(fromColorRef(ColorOn1)));
    QCOMPARE(f.labelColor(0), f.label0Color);
    QVERIFY(f.messages.shown().isEmpty());
}

// In the last row the name and the content disagree, and the content decides how the file is read.
void TestBacklight::validUserPictureBecomesTheBoardsPicture_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("mode");
    QTest::newRow("BMP on OFF") << "BMP"
                                << "panel.bmp" << 0;
    QTest::newRow("GIF on ON1") << "GIF"
                                << "panel.gif" << 1;
    QTest::newRow("JPEG on ON2") << "JPEG"
                                 << "panel.jpg" << 2;
    QTest::newRow("GIF named .bmp") << "GIF"
                                    << "panel.bmp" << 1;
}

void TestBacklight::validUserPictureBecomesTheBoardsPicture() {
    QFETCH(QString, format);
    QFETCH(QString, fileName);
    QFETCH(int, mode);
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QVERIFY(savePicture(testPicture(), path, format));
    f.useUserPicture(mode, path);

    f.select(mode);

    // The picture is kept at its full size, not fitted to the built-in one. The point in the
    // marked corner would be green if the picture were turned or mirrored.
    const QImage& shown = f.board.picture();
    QCOMPARE(shown.size(), QSize(600, 260));
    QVERIFY(near(shown.pixelColor(10, 10), QColor(0, 0, 200)));
    QVERIFY(near(shown.pixelColor(300, 200), QColor(0, 160, 0)));
    QVERIFY(f.all40LabelsHave(fromColorRef(ModeColors[mode])));
    QVERIFY(f.messages.shown().isEmpty());
}

// These files exist but hold nothing the panel accepts. The PNG is a complete picture and is still
// refused, whatever its name says.
void TestBacklight::unloadableUserPictureShowsError481_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same bytes in every run.
    QRandomGenerator generator(481);
    for (char& byte : noise)
        byte = char(generator.bounded(256));
    noise[0] = 'X'; // no picture format starts so
    QTest::newRow("random bytes named .bmp") << "panel.bmp" << noise;
    QTest::newRow("empty file") << "panel.jpg" << QByteArray();
    QByteArray png;
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QTest::newRow("PNG picture named .bmp") << "panel.bmp" << png;
    // The length is passed because the bytes contain zeros, where a plain C string would end.
    QTest::newRow("bitmap header only") << "panel.bmp" << QByteArray("BM\x36\x00\x00\x00", 6);
}

void TestBacklight::unloadableUserPictureShowsError481() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    Fixture f;
    QTemporaryDir dir;
    const QString path = writeBytes(dir, fileName, content);
    QVERIFY(!path.isEmpty());
    const QImage before = f.board.picture();
    f.useUserPicture(1, path);

    f.select(1);

    // QCOMPARE leaves the function when it fails, so element 0 is read only if there is a message.
    QCOMPARE(f.messages.shown().size(), 1);
    const Message& message = f.messages.shown()[0];
    QCOMPARE(message.title, QStringLiteral("エラー"));
    QCOMPARE(message.text,
             QStringLiteral("エラーです。\r\n\r\nエラーコード：481"
                            "\u3000指定した画像の内容が不正です。この部分では扱えません。"));
    QCOMPARE(message.icon, MsgIcon::Critical);
    QCOMPARE(message.buttons, MsgButtons::Ok);
    // A failed load keeps the picture but does not stop the switch: the labels still take ON1's
    // colour.
    QCOMPARE(f.board.picture(), before);
    QVERIFY(f.all40LabelsHave(fromColorRef(ColorOn1)));
    QCOMPARE(f.labelColor(0), f.label0Color);
}

// Several numbers share one reason, which begins with a full-width space to part it from the
// number. A number without a reason, such as 52, ends the text.
void TestBacklight::errorMessages_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("appended");
    const QString internal = QStringLiteral("\u3000内部的なエラーです。みなも工房へ報告してください"
                                            "。エラー場所：frmCtl.Option4_Click()");
    const QString notFound =
        QStringLiteral("\u3000画像ファイルが見つからないか、指定している場所が不正です。");
    const QString device = QStringLiteral("\u3000デバイスエラーもしくは準備が出来ていません。");
    QTest::newRow("7") << 7 << internal;
    QTest::newRow("28") << 28 << internal;
    QTest::newRow("51") << 51 << internal;
    QTest::newRow("53") << 53 << notFound;
    QTest::newRow("75") << 75 << notFound;
    QTest::newRow("76") << 76 << notFound;
    QTest::newRow("57") << 57 << device;
    QTest::newRow("68") << 68 << device;
    QTest::newRow("481") << 481
                         << QStringLiteral(
                                "\u3000指定した画像の内容が不正です。この部分では扱えません。");
    QTest::newRow("other") << 52 << QString();
    QTest::newRow("large other") << 31037 << QString();
}

void TestBacklight::errorMessages() {
    QFETCH(int, number);
    QFETCH(QString, appended);
    QCOMPARE(PanelPictureFile::errorMessage(number),
             QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(number) +
                 appended);
}

// 53 stands for a name with nothing behind it, 75 for something that is there but cannot be read
// as a file.
void TestBacklight::loaderSortsFileFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number");
    QTest::newRow("vanished file") << "vanished" << 53;
    QTest::newRow("unreadable file") << "unreadable" << 75;
    QTest::newRow("folder") << "folder" << 75;
}

void TestBacklight::loaderSortsFileFailures() {
    QFETCH(QString, kind);
    QFETCH(int, number);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("panel.bmp"));
    // Kept at function level so that it still exists during the load. As it is declared after dir,
    // it is destroyed before the folder is removed. The other kinds leave it empty.
    std::optional<AsOtherUser> otherUser;
    if (kind == QLatin1String("folder")) {
        path = dir.path();
    } else if (kind == QLatin1String("unreadable")) {
        QVERIFY(testPicture().save(path, "BMP"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // Root reads any file: as root the load is made as another user.
        QVERIFY(AsOtherUser::openForOthers(dir.path()));
        otherUser.emplace();
        if (!otherUser->isActive())
            QSKIP("cannot take another user's ids here");
        // If the other user could not even reach the file, the load would fail for a reason other
        // than the missing read permission, so the row is skipped instead of judged.
        if (!AsOtherUser::finds(path))
            QSKIP("the temporary folder is closed to other users");
    }
    const PanelPictureFile::Loaded loaded = PanelPictureFile::load(path);
    QVERIFY(loaded.image.isNull());
    QCOMPARE(loaded.errorNumber, number);
}

void TestBacklight::loaderRefusesSpecialFilesAtOnce_data() {
    QTest::addColumn<SpecialPaths::Kind>("kind");
    QTest::addColumn<int>("number");
    for (const SpecialPaths::Row& row : SpecialPaths::rows()) {
        // A link loop is a name that leads nowhere; the others are no place for a picture.
        const int number = row.kind == SpecialPaths::Kind::LinkLoop ? 53 : 75;
        QTest::newRow(row.name) << row.kind << number;
    }
}

// A pipe would hang the panel, a device never end.
void TestBacklight::loaderRefusesSpecialFilesAtOnce() {
    QFETCH(SpecialPaths::Kind, kind);
    QFETCH(int, number);
    QTemporaryDir dir;
    // Starts as a success with a picture, so the checks below fail unless the load has run and
    // replaced it.
    PanelPictureFile::Loaded loaded{testPicture(), 0};
    QVERIFY(SpecialPaths::readsAtOnce(
        kind, dir.filePath(QStringLiteral("panel.bmp")),
        [&](const QString& path) { loaded = PanelPictureFile::load(path); }));
    QVERIFY(loaded.image.isNull());
    QCOMPARE(loaded.errorNumber, number);
}

QTEST_MAIN(TestBacklight)
#include "test_backlight.moc"
