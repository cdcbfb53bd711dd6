// Code page 932 both ways with the table converter against glibc's iconv (the converter it
// replaced), on route text: stop names of kanji, kana, full- and half-width letters and digits,
// as a whole list of about 4 KB and name by name, as the fare data file reader takes them.
#include "Cp932.h"
#include "IconvCp932.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// The list is built once, on the first call, and lives until the program ends, so the benchmarks
// share the same names and callers may keep the reference.
const QStringList& stopNames() {
    static const QStringList names = [] {
        const QStringList stops = {
            QStringLiteral("市役所前"),          QStringLiteral("ＪＲ中央駅東口"),
            QStringLiteral("県立総合病院"),      QStringLiteral("さくら台三丁目"),
            QStringLiteral("ﾊﾞｽﾀｰﾐﾅﾙ"),          QStringLiteral("第2小学校前"),
            QStringLiteral("ニュータウン北"),    QStringLiteral("中央公民館（図書館前）"),
            QStringLiteral("髙島屋前"),          QStringLiteral("Ａ棟・Ｂ棟入口"),
            QStringLiteral("西鉄天神"),          QStringLiteral("港～フェリー乗り場"),
            QStringLiteral("市民球場 北ゲート"), QStringLiteral("営業所"),
        };
        QStringList list;
        // The limit counts UTF-16 units with the line ends, not bytes; most characters here take
        // two bytes in code page 932. Whole rounds are added, so the text ends somewhat above
        // 2000, and the round number keeps a stop's repeats distinct.
        for (int round = 1; list.join(QStringLiteral("\r\n")).size() < 2000; ++round) {
            for (const QString& stop : stops)
                list << QStringLiteral("%1%2").arg(stop).arg(round);
        }
        return list;
    }();
    return names;
}

const QString& routeText() {
    static const QString text = stopNames().join(QStringLiteral("\r\n"));
    return text;
}

// `Converter` is deduced from the function named in BENCHMARK_CAPTURE, so both converters run
// through the same loop and differ only in the call.
template <typename Converter>
void BM_Cp932_DecodeList(benchmark::State& state, Converter toUnicode) {
    // Encoded before the timed loop and by the table converter in both cases, so each decoder gets
    // identical bytes.
    const QByteArray bytes = Cp932::fromUnicode(routeText());
    for (auto _ : state)
        benchmark::DoNotOptimize(toUnicode(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK_CAPTURE(BM_Cp932_DecodeList, table, &Cp932::toUnicode);
BENCHMARK_CAPTURE(BM_Cp932_DecodeList, iconv, &IconvCp932::toUnicode);

template <typename Converter>
void BM_Cp932_EncodeList(benchmark::State& state, Converter fromUnicode) {
    const QString& text = routeText();
    for (auto _ : state)
        benchmark::DoNotOptimize(fromUnicode(text));
    // Counted in encoded bytes, as when decoding; `text.size()` would give UTF-16 units and a rate
    // that can't be compared.
    state.SetBytesProcessed(state.iterations() * Cp932::byteCount(text));
}
BENCHMARK_CAPTURE(BM_Cp932_EncodeList, table, &Cp932::fromUnicode);
BENCHMARK_CAPTURE(BM_Cp932_EncodeList, iconv, &IconvCp932::fromUnicode);

// One iteration converts every name in its own call, so costs paid per call weigh far more than in
// the whole-list run.
template <typename Converter>
void BM_Cp932_DecodeNames(benchmark::State& state, Converter toUnicode) {
    QList<QByteArray> names;
    for (const QString& name : stopNames())
        names << Cp932::fromUnicode(name);
    for (auto _ : state) {
        for (const QByteArray& name : names)
            benchmark::DoNotOptimize(toUnicode(name));
    }
    // An item is one name, so the rate reads as names per second.
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK_CAPTURE(BM_Cp932_DecodeNames, table, &Cp932::toUnicode);
BENCHMARK_CAPTURE(BM_Cp932_DecodeNames, iconv, &IconvCp932::toUnicode);

template <typename Converter>
void BM_Cp932_EncodeNames(benchmark::State& state, Converter fromUnicode) {
    for (auto _ : state) {
        for (const QString& name : stopNames())
            benchmark::DoNotOptimize(fromUnicode(name));
    }
    state.SetItemsProcessed(state.iterations() * stopNames().size());
}
BENCHMARK_CAPTURE(BM_Cp932_EncodeNames, table, &Cp932::fromUnicode);
BENCHMARK_CAPTURE(BM_Cp932_EncodeNames, iconv, &IconvCp932::fromUnicode);

} // namespace

// Expands to `main`, so it must stay outside the unnamed namespace.
BENCHMARK_MAIN();
