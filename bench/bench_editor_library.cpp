// The route editor lists a folder of routes: a scan of 1000 routes (stop count, end names and
// state of each, and whether its announcement list is there) against reading every file whole
// and parsing it with Hy3File::parse, which is what a list that decoded every record would pay.
// Routes of 40 stops and of the most a route holds (301).
//
// Measured on the 15-core development machine (medians of 3): the scan of 1000 routes takes
// 22.6 ms at 40 stops (parsing them: 18.2 ms; the scan also lists both folders and looks for
// each list) and 35.8 ms at 301 stops (parsing them: 58.2 ms): what it reads grows with the
// records, what it decodes does not.
#include "Cp932.h"
#include "Hy3File.h"
#include "RegularFile.h"
#include "RouteLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int RouteCount = 1000;

// A fare data folder and an announcement folder of RouteCount routes, written once per size.
class RouteFolder {
public:
    explicit RouteFolder(int stops) {
        QDir(dir_.path()).mkpath(QStringLiteral("tape"));
        std::vector<DataRec> records(static_cast<size_t>(stops));
        for (int e = 1; e <= stops; ++e) {
            DataRec& rec = records[size_t(e - 1)];
            rec.ChimeiBytes = Cp932::fromUnicode(QStringLiteral("市立総合病院前%1").arg(e));
            rec.SeiriNum = int16_t(std::min(e, 40));
            for (int k = 1; k <= 40; ++k)
                rec.Col[size_t(k - 1)] = int16_t(170 + 10 * std::max(0, e - k));
        }
        const QByteArray bytes = Hy3File::write(records);
        for (int route = 1; route <= RouteCount; ++route) {
            write(folders_.fareData + QStringLiteral("%1.hy3").arg(route), bytes);
            if (route % 2 == 0)
                write(folders_.tape + QStringLiteral("%1tp.csv").arg(route), "\"x\",0,1\r\n");
            paths_ << folders_.fareData + QStringLiteral("%1.hy3").arg(route);
        }
    }
    const RouteLibrary::Folders& folders() const { return folders_; }
    const QStringList& fareFiles() const { return paths_; }

private:
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    QTemporaryDir dir_;
    RouteLibrary::Folders folders_{dir_.path() + u'/', dir_.path() + QStringLiteral("/tape/")};
    QStringList paths_;
};

const RouteFolder& folderOf(int stops) {
    static std::map<int, std::unique_ptr<RouteFolder>> folders;
    auto& folder = folders[stops];
    if (!folder)
        folder = std::make_unique<RouteFolder>(stops);
    return *folder;
}

void BM_ScanLibrary(benchmark::State& state) {
    const RouteFolder& folder = folderOf(int(state.range(0)));
    const RouteLibrary library(folder.folders());
    for (auto _ : state) {
        const std::vector<RouteLibrary::Route> routes = library.scan();
        if (routes.size() != size_t(RouteCount) || !routes.back().finding.isEmpty())
            std::abort();
        benchmark::DoNotOptimize(routes.data());
    }
    state.SetItemsProcessed(state.iterations() * RouteCount);
}
BENCHMARK(BM_ScanLibrary)->Arg(40)->Arg(301)->Unit(benchmark::kMillisecond);

// The reference: every fare data file read whole and parsed into records.
void BM_ParseEveryFile(benchmark::State& state) {
    const RouteFolder& folder = folderOf(int(state.range(0)));
    for (auto _ : state) {
        for (const QString& path : folder.fareFiles()) {
            const RegularFile::Read read = RegularFile::readAll(path, Hy3File::MaxTableFileBytes);
            if (!read.bytes)
                std::abort();
            const Hy3File::Contents contents = Hy3File::parse(*read.bytes);
            if (!contents.ok())
                std::abort();
            benchmark::DoNotOptimize(contents.records.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * RouteCount);
}
BENCHMARK(BM_ParseEveryFile)->Arg(40)->Arg(301)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
