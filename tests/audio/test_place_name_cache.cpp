// The place-name lists' compact copy in the user's cache folder: made once, used while the lists
// stay as they were, and made anew, or not used at all, in every other case.
#include "AsOtherUser.h"
#include "MadeUpPlaceLists.h"
#include "PlaceNameCache.h"
#include "SpecialPaths.h"
#include "SpeechText.h"

#include <QDir>
#include <QTest>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

class TestPlaceNameCache : public QObject {
    Q_OBJECT
private slots:
    void aCopyReadsAsTheLists_data();
    void aCopyReadsAsTheLists();
    void aCopyIsUsedWhileTheListsStayAsTheyWere();
    void aChangedListIsReadAgain_data();
    void aChangedListIsReadAgain();
    void aDamagedCopyIsNotUsed_data();
    void aDamagedCopyIsNotUsed();
    void aFolderThatCannotBeWrittenGoesWithoutACopy_data();
    void aFolderThatCannotBeWrittenGoesWithoutACopy();
    void aNameThatIsNoFileIsNeitherReadNorReplaced_data();
    void aNameThatIsNoFileIsNeitherReadNorReplaced();
    void anEntryOutsideItsTextHoldsNoName_data();
    void anEntryOutsideItsTextHoldsNoName();
    void theCopyIsLaidOutSo();
    void theInstalledCopyIsInTheUsersCacheFolder();
    void pagesTheLookupsTouchedGoBack();
    void aListThatCannotBeReadNowLeavesNoCopy();
};

namespace {

// Texts of every kind of name the lists give, and of those they leave to the dictionary.
const QStringList Texts = {
    QStringLiteral("次は、三輪です。"),
    QStringLiteral("三輪駅前"),
    QStringLiteral("緑川町"),
    QStringLiteral("中央町"),
    QStringLiteral("桜ヶ丘団地"),
    QStringLiteral("美和"),
    QStringLiteral("駅前行き"),
    QStringLiteral("御徒町"),
    QStringLiteral("野辺地"),
    QStringLiteral("本通"),
    QStringLiteral("本町"),
    QStringLiteral("岐"),
};

QStringList readings(const PlaceNameList& list) {
    QStringList read;
    for (const QString& text : Texts)
        read += SpeechText::applyReadings(text, {}, list);
    return read;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

struct timespec modifiedAt(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mtim;
}

void setModified(const QString& path, struct timespec when) {
    const struct timespec times[2] = {when, when};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The made-up lists, and where their copy goes.
struct Lists {
    QTemporaryDir dir;
    PlaceNameList::Files files = madeUpPlaceFiles(dir);
    QString cache = dir.filePath(QStringLiteral("cache/KNR-40A/place-names.cache"));

    QString stations() const { return files.places[1]; }
    QStringList read() const { return readings(PlaceNameList::fromFiles(files)); }
    QStringList readThroughCopy() const { return readings(PlaceNameList::fromFiles(files, cache)); }
    // True when the copy at `cache` is one of the lists as they are now.
    bool copyFitsTheLists() const {
        return PlaceNameCache::read(cache,
                                    PlaceNameCache::sourcesOf(files.places, files.commonWords))
            .has_value();
    }
};

// The stations list with 御徒町 written otherwise in as many bytes: the lists no longer hold it.
QByteArray stationsWithoutOkachimachi(const QString& path) {
    QByteArray bytes = readFile(path);
    const QByteArray machi = QByteArray::fromHex("c4ae"); // 町 in EUC-JP
    const QByteArray chou = QByteArray::fromHex("c3fa");  // 丁
    bytes.replace(machi, chou);
    return bytes;
}

// "ほんまち /本町/" in EUC-JP: a name that none of the made-up lists holds.
const QByteArray Honmachi = QByteArray::fromHex("a4dba4f3a4dea4c1202fcbdcc4ae2f0a");

enum class Change { Grown, SameSizeNewTime, Removed, Added };
enum class Damage {
    Empty,
    CutShort,
    HeaderOnly,
    OtherVersion,
    OtherByteOrder,
    OtherFile,
    ByteNearTheEndChanged,
    LongerThanSaid,
    TablePastTheEnd,
};

qsizetype alignedTo8(qsizetype bytes) {
    return (bytes + 7) / 8 * 8;
}

// Where the first list's table starts: after the header, the count of sources and the sources.
qsizetype firstTableAt(const PlaceNameList::Files& files) {
    qsizetype at = PlaceNameCache::HeaderBytes + 8;
    for (const QString& path : files.places + files.commonWords)
        at += 24 + alignedTo8(QFile::encodeName(path).size());
    return at;
}

void putChecksum(QByteArray& bytes) {
    const quint64 sum = PlaceNameCache::checksumOf(bytes);
    std::memcpy(bytes.data() + PlaceNameCache::ChecksumAt, &sum, sizeof sum);
}

QByteArray damaged(QByteArray bytes, Damage damage, const PlaceNameList::Files& files) {
    switch (damage) {
    case Damage::Empty:
        return {};
    case Damage::CutShort:
        return bytes.chopped(1);
    case Damage::HeaderOnly:
        return bytes.first(PlaceNameCache::HeaderBytes);
    case Damage::OtherVersion:
        bytes[8] = char(PlaceNameCache::FormatVersion + 1);
        return bytes;
    case Damage::OtherByteOrder:
        std::swap(bytes[12], bytes[15]);
        return bytes;
    case Damage::OtherFile:
        bytes[0] = 'X';
        return bytes;
    case Damage::ByteNearTheEndChanged:
        bytes[bytes.size() - 16] = char(bytes[bytes.size() - 16] ^ 1);
        return bytes;
    case Damage::LongerThanSaid:
        return bytes + QByteArray(8, '\0');
    case Damage::TablePastTheEnd: {
        const quint32 count = 0x10000000;
        std::memcpy(bytes.data() + firstTableAt(files), &count, sizeof count);
        putChecksum(bytes);
        return bytes;
    }
    }
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Damage)

void TestPlaceNameCache::aCopyReadsAsTheLists_data() {
    QTest::addColumn<bool>("made");
    QTest::newRow("made from the lists") << true;
    QTest::newRow("used at the next start") << false;
}

void TestPlaceNameCache::aCopyReadsAsTheLists() {
    QFETCH(bool, made);
    Lists lists;
    if (!made)
        lists.readThroughCopy();
    QVERIFY(made != QFile::exists(lists.cache));
    QCOMPARE(lists.readThroughCopy(), lists.read());
    QVERIFY(lists.copyFitsTheLists());
}

// A list changed behind its size and time of change is not seen: the copy is what is read.
void TestPlaceNameCache::aCopyIsUsedWhileTheListsStayAsTheyWere() {
    Lists lists;
    const QStringList before = lists.readThroughCopy();
    const struct timespec modified = modifiedAt(lists.stations());
    writeFile(lists.stations(), stationsWithoutOkachimachi(lists.stations()));
    setModified(lists.stations(), modified);
    QVERIFY(lists.read() != before);
    QCOMPARE(lists.readThroughCopy(), before);
}

void TestPlaceNameCache::aChangedListIsReadAgain_data() {
    QTest::addColumn<Change>("change");
    QTest::newRow("a list grown, its time kept") << Change::Grown;
    QTest::newRow("a list of the same size, changed later") << Change::SameSizeNewTime;
    QTest::newRow("a list removed") << Change::Removed;
    QTest::newRow("a list installed") << Change::Added;
}

void TestPlaceNameCache::aChangedListIsReadAgain() {
    QFETCH(Change, change);
    Lists lists;
    const QStringList before = lists.readThroughCopy();
    const QByteArray copy = readFile(lists.cache);
    const struct timespec modified = modifiedAt(lists.stations());
    switch (change) {
    case Change::Grown:
        writeFile(lists.stations(), readFile(lists.stations()) + Honmachi);
        setModified(lists.stations(), modified);
        break;
    case Change::SameSizeNewTime:
        writeFile(lists.stations(), stationsWithoutOkachimachi(lists.stations()));
        setModified(lists.stations(), {modified.tv_sec + 1, modified.tv_nsec});
        break;
    case Change::Removed:
        QVERIFY(QFile::remove(lists.stations()));
        break;
    case Change::Added:
        writeFile(lists.files.places[2], Honmachi);
        break;
    }
    const QStringList after = lists.read();
    QVERIFY(after != before);
    QCOMPARE(lists.readThroughCopy(), after);
    QVERIFY(readFile(lists.cache) != copy);
    QVERIFY(lists.copyFitsTheLists());
}

void TestPlaceNameCache::aDamagedCopyIsNotUsed_data() {
    QTest::addColumn<Damage>("damage");
    QTest::newRow("empty") << Damage::Empty;
    QTest::newRow("cut short by a byte") << Damage::CutShort;
    QTest::newRow("a header alone") << Damage::HeaderOnly;
    QTest::newRow("another version") << Damage::OtherVersion;
    QTest::newRow("another byte order") << Damage::OtherByteOrder;
    QTest::newRow("another kind of file") << Damage::OtherFile;
    QTest::newRow("a byte near the end changed") << Damage::ByteNearTheEndChanged;
    QTest::newRow("longer than its header says") << Damage::LongerThanSaid;
    QTest::newRow("a table past the end, its sum made right") << Damage::TablePastTheEnd;
}

// Not used, and made anew: a copy that was used would stay as it is.
void TestPlaceNameCache::aDamagedCopyIsNotUsed() {
    QFETCH(Damage, damage);
    Lists lists;
    lists.readThroughCopy();
    const QByteArray good = readFile(lists.cache);
    const QByteArray bad = damaged(good, damage, lists.files);
    QVERIFY(bad != good);
    writeFile(lists.cache, bad);
    QVERIFY(!lists.copyFitsTheLists());
    QCOMPARE(lists.readThroughCopy(), lists.read());
    QCOMPARE(readFile(lists.cache), good);
}

void TestPlaceNameCache::aFolderThatCannotBeWrittenGoesWithoutACopy_data() {
    QTest::addColumn<bool>("fileInTheWay");
    QTest::newRow("a folder without the right to write") << false;
    QTest::newRow("a file where the folder would be") << true;
}

void TestPlaceNameCache::aFolderThatCannotBeWrittenGoesWithoutACopy() {
    QFETCH(bool, fileInTheWay);
    Lists lists;
    const QStringList expected = lists.read();
    const QString folder = QFileInfo(lists.cache).path();
    if (fileInTheWay) {
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        writeFile(folder, "a file");
    } else {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));
    }
    QVERIFY(AsOtherUser::openForOthers(lists.dir.path()));
    {
        AsOtherUser other;
        if (!other.isActive())
            QSKIP("root could not take another user's ids");
        QCOMPARE(lists.readThroughCopy(), expected);
    }
    QVERIFY(!QFileInfo::exists(lists.cache));
    if (fileInTheWay)
        QCOMPARE(readFile(folder), QByteArray("a file"));
    else
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
}

void TestPlaceNameCache::aNameThatIsNoFileIsNeitherReadNorReplaced_data() {
    SpecialPaths::addRows(SpecialPaths::Use::Write);
}

void TestPlaceNameCache::aNameThatIsNoFileIsNeitherReadNorReplaced() {
    QFETCH(SpecialPaths::Kind, kind);
    Lists lists;
    const QStringList expected = lists.read();
    QVERIFY(QDir().mkpath(QFileInfo(lists.cache).path()));
    if (const SpecialPaths::Made made = SpecialPaths::make(kind, lists.cache); made.name.isEmpty())
        QSKIP(qPrintable(made.whyNot));
    const QString before = SpecialPaths::kindOf(lists.cache);
    QStringList read;
    QVERIFY(SpecialPaths::returnsAtOnce([&] { read = lists.readThroughCopy(); }, lists.cache));
    QCOMPARE(read, expected);
    QCOMPARE(SpecialPaths::kindOf(lists.cache), before);
}

void TestPlaceNameCache::anEntryOutsideItsTextHoldsNoName_data() {
    QTest::addColumn<int>("field"); // the 32-bit word of the entry's 8 bytes that is changed
    QTest::addColumn<quint32>("value");
    QTest::newRow("a name past the text") << 0 << quint32(9);
    QTest::newRow("a name at the end of the 32-bit range") << 0 << quint32(0xffffffff);
    QTest::newRow("a reading past the text") << 1 << quint32(0xffff0002);
    QTest::newRow("a name past the text by its length") << 1 << quint32(0x0002ffff);
}

// As a compact file lays them out: the entries over a text that does not hold what they say.
void TestPlaceNameCache::anEntryOutsideItsTextHoldsNoName() {
    QFETCH(int, field);
    QFETCH(quint32, value);
    const SortedReadings made({{QStringLiteral("三輪"), QStringLiteral("ミワ")}});
    QCOMPARE(made.value(u"三輪"), QStringLiteral("ミワ"));
    QByteArray entries = made.entries();
    std::memcpy(entries.data() + field * 4, &value, sizeof value);
    const SortedReadings damaged(entries, made.text());
    QCOMPARE(damaged.value(u"三輪"), QString());
    QCOMPARE(damaged.value(u"ミワ"), QString());
}

// Native byte order (this machine's: little endian); 8-byte fields on 8-byte bounds.
void TestPlaceNameCache::theCopyIsLaidOutSo() {
    const PlaceNameCache::Lists lists{
        {{PlaceNameCache::Source::Kind::Places, QStringLiteral("/a"), 5, 7},
         {PlaceNameCache::Source::Kind::CommonWords, QStringLiteral("/b"), -1, 0}},
        SortedReadings({{QStringLiteral("三輪"), QStringLiteral("ミワ")}}),
        SortedReadings({{QStringLiteral("駅前"), QStringLiteral("エキマエ")}})};
    // clang-format off
    const QByteArray expected = QByteArray::fromHex(
        // KNRPLACE, the version, the byte order, the length, the sum of what follows
        "4b4e52504c414345" "01000000" "04030201" "a000000000000000" "2c75aada754d64ab"
        // the count of sources; each one's kind, path length, size, time and path
        "02000000" "00000000"
        "00000000" "02000000" "0500000000000000" "0700000000000000" "2f61000000000000"
        "01000000" "02000000" "ffffffffffffffff" "0000000000000000" "2f62000000000000"
        // each list's count and characters, its entries (at, name and reading length), its text
        "01000000" "04000000" "00000000" "0200" "0200" "094e2a8f" "df30ef30"
        "01000000" "06000000" "00000000" "0200" "0400" "c5994d52" "a830ad30de30a830"
        "00000000");
    // clang-format on
    QCOMPARE(PlaceNameCache::bytesOf(lists).toHex(), expected.toHex());
    const std::optional<PlaceNameCache::Lists> parsed = PlaceNameCache::parse(expected);
    QVERIFY(parsed);
    QVERIFY(parsed->sources == lists.sources);
    QCOMPARE(parsed->readings.value(u"三輪"), QStringLiteral("ミワ"));
    QCOMPARE(parsed->commonWords.value(u"駅前"), QStringLiteral("エキマエ"));
}

void TestPlaceNameCache::theInstalledCopyIsInTheUsersCacheFolder() {
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/tmp/a-cache");
    const QString path = PlaceNameList::installedCacheFile();
    qputenv("XDG_CACHE_HOME", old);
    QCOMPARE(path, QStringLiteral("/tmp/a-cache/KNR-40A/place-names.cache"));
}

// What this process holds resident of the mappings of a file, in kB.
qint64 residentKbOf(const QString& path) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    qint64 kb = 0;
    bool inMapping = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
            inMapping = fields.size() >= 6 && fields[5] == wanted;
        else if (inMapping && fields.size() >= 2 && fields[0] == "Rss:")
            kb += fields[1].toLongLong();
    }
    return kb;
}

// Lookups spread over the copy's pages; once let go none stays, and the lookups read the same.
void TestPlaceNameCache::pagesTheLookupsTouchedGoBack() {
    Lists lists;
    const QStringList expected = lists.read();
    lists.readThroughCopy(); // makes the copy
    const PlaceNameList list = PlaceNameList::fromFiles(lists.files, lists.cache);
    QCOMPARE(readings(list), expected);
    QVERIFY(residentKbOf(lists.cache) > 0);
    list.releasePages();
    QCOMPARE(residentKbOf(lists.cache), qint64(0));
    QCOMPARE(readings(list), expected);
}

// A list without access for now (its size and time unchanged when access comes back) is read
// at the next start: no copy was made without it.
void TestPlaceNameCache::aListThatCannotBeReadNowLeavesNoCopy() {
    Lists lists;
    const QStringList whole = lists.read();
    QVERIFY(AsOtherUser::openForOthers(lists.dir.path()));
    // The other user may write the copy: only the list it cannot read keeps it from doing so.
    const QString folder = QFileInfo(lists.cache).path();
    QVERIFY(QDir().mkpath(folder));
    for (const QString& open : {QFileInfo(folder).path(), folder})
        QVERIFY(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ExeOwner | QFile::ReadOther |
                                                QFile::WriteOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(lists.stations(), QFile::ReadOwner | QFile::WriteOwner));
    {
        AsOtherUser other;
        if (!other.isActive())
            QSKIP("root could not take another user's ids");
        QVERIFY(lists.readThroughCopy() != whole);
    }
    QVERIFY(!QFileInfo::exists(lists.cache));
    QVERIFY(QFile::setPermissions(lists.stations(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadOther));
    QCOMPARE(lists.readThroughCopy(), whole);
    QVERIFY(QFileInfo::exists(lists.cache));
    QCOMPARE(lists.readThroughCopy(), whole);
}

QTEST_GUILESS_MAIN(TestPlaceNameCache)
#include "test_place_name_cache.moc"
