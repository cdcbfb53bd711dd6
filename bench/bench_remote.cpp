// The web service's speed. A change on the board (one stop shown) until a board page has the
// patch of it, against the board window's own repaint of the same change, in one run: goal
// under 50 ms median over 100 changes on the loopback. And the share of a core the program's
// thread spends while the strip scrolls a long name with 0 or 50 board pages open (the pages'
// sockets run in a thread of their own, which is not counted): goal under 5 % for the 50 pages
// above the strip's own cost.
#include "Cp932.h"
#include "FareDisplayApp.h"
#include "Form1.h"
#include "Hy3File.h"
#include "QuietSound.h"
#include "RecordingMessageService.h"
#include "RemoteService.h"
#include "RunControl.h"
#include "ScriptedCompanion.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

const QSize PageSize(1280, 720);
const QString LongName = QStringLiteral("国際展示場正門駅前（東京ビッグサイト）行");

std::vector<DataRec> twoFullStops() {
    std::vector<DataRec> records(2);
    for (int e = 0; e < 2; ++e) {
        DataRec& rec = records[size_t(e)];
        rec.ChimeiBytes =
            Cp932::fromUnicode(e == 0 ? QStringLiteral("市役所前") : QStringLiteral("駅前"));
        for (int k = 1; k <= 40; ++k)
            rec.Col[size_t(k - 1)] = int16_t(170 + 10 * ((k + e) % 60));
    }
    return records;
}

// A started application with a two-stop route shown, its web service on a free port.
struct Program {
    Program() {
        app.setEndProgramAction([] {});
        app.startUp();
        if (!app.data().loadHy3Contents(Hy3File::write(twoFullStops()), 1, messages, nullptr))
            std::abort();
        app.runControl().DispData(1);
        app.board().setBoardView(1, Form1::scaledBoardSize(1));
        if (!app.startRemote({.port = 0}))
            std::abort();
    }
    // A board page's socket, paired as a page opened from the pairing's address is.
    QUrl boardAddress() {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/socket?page=board&token=%2")
                        .arg(app.remote()->port())
                        .arg(app.remote()->token()));
    }

    RecordingMessageService messages;
    ScriptedCompanion companion;
    FareDisplayApp app{messages, companion, quietSound()};
};

QString viewMessage() {
    return QStringLiteral("{\"type\":\"view\",\"width\":%1,\"height\":%2}")
        .arg(PageSize.width())
        .arg(PageSize.height());
}

void spinUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!done())
        std::abort();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The board window's own repaint of one stop shown: the change and the window drawn.
void BM_WindowRepaint(benchmark::State& state) {
    Program program;
    int16_t row = 1;
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        program.app.runControl().DispData(row);
        program.app.board().repaint();
        times.push_back(double(timer.nsecsElapsed()) * 1e-6);
        row = int16_t(3 - row);
    }
    state.counters["median_ms"] = median(times);
}

// The same change until an open board page has the patch of it.
void BM_ChangeToPage(benchmark::State& state) {
    Program program;
    QWebSocket page;
    int patches = 0;
    QObject::connect(&page, &QWebSocket::binaryMessageReceived, [&patches](const QByteArray& b) {
        if (b.startsWith('B'))
            ++patches;
    });
    QObject::connect(&page, &QWebSocket::connected,
                     [&page] { page.sendTextMessage(viewMessage()); });
    page.open(program.boardAddress());
    spinUntil([&patches] { return patches >= 1; });
    int16_t row = 2;
    std::vector<double> times;
    for (auto _ : state) {
        const int before = patches;
        QElapsedTimer timer;
        timer.start();
        program.app.runControl().DispData(row);
        spinUntil([&patches, before] { return patches > before; });
        times.push_back(double(timer.nsecsElapsed()) * 1e-6);
        row = int16_t(3 - row);
    }
    state.counters["median_ms"] = median(times);
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Board pages in a thread of their own, as browsers elsewhere would be.
class Pages : public QThread {
public:
    Pages(QUrl address, int count) : address_(std::move(address)), count_(count) {}
    std::atomic<int> ready{0};
    std::atomic<long> messages{0};
    std::atomic<long> pictures{0};

protected:
    void run() override {
        std::vector<std::unique_ptr<QWebSocket>> pages;
        for (int i = 0; i < count_; ++i) {
            auto page = std::make_unique<QWebSocket>();
            QWebSocket* raw = page.get();
            QObject::connect(raw, &QWebSocket::connected, raw, [this, raw] {
                raw->sendTextMessage(viewMessage());
                ++ready;
            });
            QObject::connect(raw, &QWebSocket::textMessageReceived, raw,
                             [this](const QString&) { ++messages; });
            QObject::connect(raw, &QWebSocket::binaryMessageReceived, raw,
                             [this](const QByteArray&) { ++pictures; });
            raw->open(address_);
            pages.push_back(std::move(page));
        }
        exec();
    }

private:
    QUrl address_;
    int count_;
};

// The program's thread while the strip scrolls for `seconds`: its share of one core.
void BM_StripScrollWithPages(benchmark::State& state) {
    const int count = int(state.range(0));
    Program program;
    program.app.boardModel().showStripName(LongName);
    Pages pages(program.boardAddress(), count);
    pages.start();
    spinUntil([&pages, count] { return pages.ready == count; });
    spinUntil([&program, count] { return program.app.remote()->pageCount() == count; });
    // Every page has its board and dots before the measuring starts.
    spinUntil([&pages, count] { return pages.pictures >= 2 * count; });
    for (auto _ : state) {
        const long before = pages.messages;
        const double cpuStart = threadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // Idle between events, as the program's own loop is.
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["core_share_pct"] =
            100.0 * (threadCpuSeconds() - cpuStart) / (double(wall.nsecsElapsed()) * 1e-9);
        state.counters["strip_messages_per_page_s"] =
            count ? double(pages.messages - before) / count / 3.0 : 0;
    }
    pages.quit();
    pages.wait();
}

} // namespace

BENCHMARK(BM_WindowRepaint)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeToPage)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripScrollWithPages)->Arg(0)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);
