// Any bytes as the place-name lists' compact file, its sum made right so that all behind the
// header is read: refused, or parsed into lists whose every lookup stays within the bytes (the
// sanitizer stops a read past them). The same bytes as lines of "name<TAB>reading" make lists that
// read the same from their file as before it.
// With KNR_PLACE_CACHE_SEED set, writes a seed there instead: a file of a few names.
#include "CacheFileInput.h"
#include "PlaceNameCache.h"
#include "SeedOnRequest.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Every name the text holds between two of its positions, a few positions apart, and the text
// whole: whatever the entries say, their names are read from these.
void lookUpAll(const SortedReadings& readings) {
    const QString& text = readings.text();
    for (qsizetype at = 0; at < text.size() && at < 256; ++at)
        for (qsizetype length = 1; length <= 8 && at + length <= text.size(); ++length)
            readings.value(QStringView(text).sliced(at, length));
    readings.value(text);
    readings.value(u"三輪");
}

void parseAsFile(const QByteArray& bytes) {
    const CacheFileInput input(bytes);
    const std::optional<PlaceNameCache::Lists> lists = PlaceNameCache::parse(input.bytes());
    if (!lists)
        return;
    lookUpAll(lists->readings);
    lookUpAll(lists->commonWords);
}

QHash<QString, QString> readingsOf(const QByteArray& bytes) {
    QHash<QString, QString> readings;
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        const QString name = QString::fromUtf8(line.first(tab < 0 ? line.size() : tab));
        const QString reading = tab < 0 ? QString() : QString::fromUtf8(line.sliced(tab + 1));
        if (name.size() <= 0xffff && reading.size() <= 0xffff)
            readings.insert(name, reading);
    }
    return readings;
}

void writeAndReadBack(const QByteArray& bytes) {
    const QHash<QString, QString> readings = readingsOf(bytes);
    const PlaceNameCache::Lists made{{{PlaceNameCache::Source::Kind::Places,
                                       QString::fromUtf8(bytes.left(64)), bytes.size(), 0}},
                                     SortedReadings(readings),
                                     SortedReadings()};
    const QByteArray file = PlaceNameCache::bytesOf(made);
    const std::optional<PlaceNameCache::Lists> read = PlaceNameCache::parse(file);
    require(read && read->sources.size() == 1 && read->readings.count() == readings.size());
    for (auto it = readings.cbegin(); it != readings.cend(); ++it)
        require(read->readings.value(it.key()) == made.readings.value(it.key()));
}

QByteArray seed() {
    return PlaceNameCache::bytesOf(
        {{{PlaceNameCache::Source::Kind::Places, QStringLiteral("/usr/share/skk/SKK-JISYO.geo"),
           2857056, 1673222400000000000},
          {PlaceNameCache::Source::Kind::CommonWords,
           QStringLiteral("/usr/share/skk/utf8/SKK-JISYO.L.utf8"), -1, 0}},
         SortedReadings({{QStringLiteral("三輪"), QStringLiteral("ミワ")},
                         {QStringLiteral("御徒町"), QStringLiteral("オカチマチ")},
                         {QStringLiteral("中央町"), QString()}}),
         SortedReadings({{QStringLiteral("駅前"), QStringLiteral("エキマエ")}})});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    writeSeedOnRequest("KNR_PLACE_CACHE_SEED", &seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    parseAsFile(bytes);
    writeAndReadBack(bytes);
    return 0;
}
