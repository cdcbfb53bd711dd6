// A route set reads its fare data file into the table: LoadHy3 on a full route (301 stops with
// ten-character names) against only reading the same file whole into memory; and a short route
// followed by 2 GiB of padding (a sparse file) against the same route without it, which must
// cost the same since only the records are read.
#include "Cp932.h"
#include "DataIo.h"
#include "MessageService.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

class NoMessages final : public MessageService {
public:
    MsgAnswer show(QWidget*, const Message&) override {
        std::abort(); // a refused load would measure the wrong thing
    }
};

// Writes a route once per run and removes it at the end.
class RouteFile {
public:
    explicit RouteFile(int stops, qint64 padding = 0) {
        std::vector<DataRec> records(static_cast<size_t>(stops));
        for (int e = 1; e <= stops; ++e) {
            DataRec& rec = records[size_t(e - 1)];
            rec.ChimeiBytes = Cp932::fromUnicode(
                QStringLiteral("市立総合病院前%1号").arg(e % 100, 2, 10, QChar(u'０')));
            rec.SeiriNum = int16_t(std::min(e, 40));
            for (int k = 1; k <= DataRec::ColumnCount; ++k)
                rec.Col[size_t(k - 1)] = int16_t(k <= 40 ? 170 + 10 * std::max(0, e - k) : k);
        }
        path_ = dir_.filePath(QStringLiteral("%1.hy3").arg(stops));
        QFile file(path_);
        const QByteArray bytes = Hy3File::write(records);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.resize(bytes.size() + padding))
            std::abort();
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

const RouteFile& fullRoute() {
    static const RouteFile route(DataIo::RowCount);
    return route;
}

void loadRepeatedly(benchmark::State& state, const RouteFile& route, int stops) {
    DataIo data;
    NoMessages messages;
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.LoadHy3(route.path(), 1, messages, nullptr));
        benchmark::DoNotOptimize(data.row(stops).Col[0]);
    }
    state.SetItemsProcessed(state.iterations() * stops);
}

void BM_LoadHy3_301(benchmark::State& state) {
    loadRepeatedly(state, fullRoute(), DataIo::RowCount);
}
BENCHMARK(BM_LoadHy3_301)->Unit(benchmark::kMicrosecond);

void BM_LoadHy3_2(benchmark::State& state) {
    static const RouteFile route(2);
    loadRepeatedly(state, route, 2);
}
BENCHMARK(BM_LoadHy3_2)->Unit(benchmark::kMicrosecond);

void BM_LoadHy3_2_Padded2GiB(benchmark::State& state) {
    static const RouteFile route(2, qint64(2) << 30);
    loadRepeatedly(state, route, 2);
}
BENCHMARK(BM_LoadHy3_2_Padded2GiB)->Unit(benchmark::kMicrosecond);

void BM_ReadFileRaw_301(benchmark::State& state) {
    const QString& path = fullRoute().path();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetItemsProcessed(state.iterations() * DataIo::RowCount);
}
BENCHMARK(BM_ReadFileRaw_301)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
