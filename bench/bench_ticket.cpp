// A ticket plug-in read as the panel reads it: 300 [picture] sections naming one small PNG file
// of 2000 x 2000 pixels (a few kilobytes: one colour), each in a place of 120 x 90, against a
// plug-in of one such picture. The peak resident size ("peak_rss_MB") is the process's: run one
// case at a time (--benchmark_filter) to see each case's own.
#include "TicketPlugin.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>

namespace {

class PicturePlugin {
public:
    explicit PicturePlugin(int pictures) {
        QImage picture(2000, 2000, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        if (!picture.save(dir_.filePath(QStringLiteral("logo.png"))))
            std::abort();
        QByteArray text = "[plugin]\nformat = 1\nwidth = 2000\nheight = 2000\n";
        for (int i = 0; i < pictures; ++i)
            text += "[picture]\nat = " + QByteArray::number(i % 16 * 120) + ' ' +
                    QByteArray::number(i / 16 * 90) + " 120 90\nfile = logo.png\n";
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            std::abort();
    }
    QString path() const { return dir_.filePath(QStringLiteral("pictures.4SP")); }

private:
    QTemporaryDir dir_;
};

void readPlugin(benchmark::State& state) {
    const PicturePlugin plugin(int(state.range(0)));
    for (auto _ : state) {
        const PluginReadResult result = TicketPluginReader::read(plugin.path());
        const TicketPlugin* read = std::get_if<TicketPlugin>(&result);
        if (!read || read->items.size() != size_t(state.range(0)))
            std::abort(); // a refused plug-in would measure the wrong thing
        benchmark::DoNotOptimize(read->items.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(readPlugin)->Arg(1)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
